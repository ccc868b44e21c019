#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace Marlix {
class GameState;
class PlayerState;
}  // namespace Marlix
namespace vorra::engine {
class GameObject;
class Text;
class Transform;
class UIImage;
}  // namespace vorra::engine

// One row of a player's round points: the round's number and the points scored in it. Rows
// are copies of a template row; a round in which the player went out (0 points) reads in the
// accent colour, and the most recent round stands out from the older ones.
class RoundScoreController final : public vorra::engine::Component {
  public:
    vorra::engine::Ref<vorra::engine::Text> roundScore;
    vorra::engine::Ref<vorra::engine::Text> roundNumber;
    // The row's background, striped by round so that long columns read across (optional).
    vorra::engine::Ref<vorra::engine::UIImage> background;

    void ShowScore(int round, int score);
    // Marks the row as the round that has just ended.
    void SetLatest(bool latest);
};

// Where a player stands among the others, as the summary marks it beyond the bare numbers.
struct ScoreStanding {
    // 1 for the leader (most completed phases, then fewest points); equal players share a rank.
    int rank = 1;
    // Outlined as the one ahead of the field (never when every player shares the first rank).
    bool leader = false;
    bool gameWinner = false;
    // The ribbon above the panel ("Game winner", "Phase winner"); none when empty.
    std::string ribbon;
    // Phases of the game, for the row of progress marks.
    int phaseCount = 10;
    int completedPhases = 0;
};

// One player's panel: the name, the total of the round points, the number of completed phases
// and the points of at most the last 11 rounds, each row a copy of the template appended to
// the scores panel. Beside these it shows the player's rank, the progress through the phases
// and the winner's ribbon, which the screen works out across all players.
class PlayerScoreController final : public vorra::engine::Component {
  public:
    static constexpr int MAX_SHOWN_ROUNDS = 11;

    vorra::engine::Ref<vorra::engine::Text> playerName;
    vorra::engine::Ref<vorra::engine::Text> overallScore;
    vorra::engine::Ref<vorra::engine::Text> phaseNumber;
    vorra::engine::Ref<vorra::engine::Transform> scoresPanel;
    vorra::engine::Ref<RoundScoreController> roundScoreTemplate;

    // The marks of ShowStanding; each is optional.
    vorra::engine::Ref<vorra::engine::Text> rankLabel;
    vorra::engine::Ref<vorra::engine::UIImage> rankBadge;
    vorra::engine::Ref<vorra::engine::GameObject> ribbon;
    vorra::engine::Ref<vorra::engine::Text> ribbonText;
    vorra::engine::Ref<vorra::engine::UIImage> frame;
    std::vector<vorra::engine::Ref<vorra::engine::UIImage>> phasePips;

    void ShowPlayerScore(const Marlix::PlayerState& ps);
    void ShowStanding(const ScoreStanding& standing);

    // The phases the player has completed: the current one counts once it is laid down.
    static int CompletedPhases(const Marlix::PlayerState& ps);
};

// The score summary's screen component. When the screen starts it takes the current game (the
// saved one when none is in memory, as when the screen is opened straight away) and moves it on: a
// won game hides the play button (the new-game button takes its place); a finished round starts the
// next one and saves it at once, so that both the play button and "resume" continue with the new
// round; otherwise nothing changes, which keeps a second opening of the screen from starting yet
// another round. Then it shows one panel per player, in seat order, and marks the ranks, the leader
// and the winners in the headline and on the panels.
class GameScoreController final : public vorra::engine::Component {
  public:
    // The panels of players 0 to 3, by seat.
    std::array<vorra::engine::Ref<PlayerScoreController>, 4> players;
    vorra::engine::Ref<vorra::engine::GameObject> buttonPlay;
    // Shown instead of the play button once the game is won (optional).
    vorra::engine::Ref<vorra::engine::GameObject> buttonNewGame;
    // Who won the round or the game, in a sentence (optional; hidden when nobody has).
    vorra::engine::Ref<vorra::engine::Text> headline;

    void Start() override;

    // The panel of a seat (0 to 3), or null.
    PlayerScoreController* Panel(int index) const;
    // Shows the game as it is, without moving it on.
    void ShowGame(const Marlix::GameState& game);

    // The seat that went out in the latest finished round (it scored 0), or -1.
    static int LastRoundWinner(const Marlix::GameState& game);
    // Each seat's standing: winners first, then by completed phases and points.
    static std::vector<ScoreStanding> Standings(const Marlix::GameState& game);
};

namespace vorra::screens {

// A shared text by key without its trailing ": " (the "... winner: " texts as a title).
std::string TrimmedText(std::string_view key);

}  // namespace vorra::screens
