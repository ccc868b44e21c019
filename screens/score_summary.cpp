/*
 * Moves a finished round on to the next and fills the score panels and the headline from the
 * game's state. GameScoreController::Start advances and saves the game first, then ShowGame works
 * out all standings at once and gives each seat's panel its player state and its standing. A panel
 * makes one row per shown round by copying its template, and the row colours itself. Ranks and
 * winners are computed from the game alone, so a panel needs no knowledge of the others.
 * References to screen objects are tested before use, so an unset one just leaves its part out.
 */
#include "screens/score_summary.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "app_state/application_state.h"
#include "model/game_state.h"
#include "model/player_state.h"
#include "platform/core/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_image.h"
#include "screens/shell/localisation.h"
#include "screens/texts/i18n_text.h"

using vorra::engine::Color;
using vorra::engine::GameObject;
using vorra::engine::Transform;

namespace {

const vorra::engine::UIStyle STYLE;
const Color ROW_STRIPE = Color::Rgb(255, 255, 255, 10);
const Color ROW_LATEST = Color::Rgb(232, 184, 74, 40);
const Color PIP_OPEN = Color::Rgb(255, 255, 255, 36);
const Color BADGE_OTHER = Color::Rgb(58, 72, 82);

}  // namespace

void RoundScoreController::ShowScore(int round, int score) {
    if (roundNumber) {
        roundNumber->text = std::to_string(round);
    }
    if (roundScore) {
        roundScore->text = std::to_string(score);
        // Going out is the best a round can end with.
        roundScore->color = score == 0 ? STYLE.accent : STYLE.text;
    }
    // Even rounds get the stripe: round 2 is tinted, round 1 is clear. SetLatest paints over this,
    // so it has to come after.
    if (background) {
        background->color = round % 2 == 0 ? ROW_STRIPE : Color::clear();
    }
}

// With false, the bold and the number's colour go back, but the background keeps what it has;
// ShowScore is what resets it.
void RoundScoreController::SetLatest(bool latest) {
    if (roundScore) {
        roundScore->bold = latest;
    }
    if (roundNumber) {
        roundNumber->color = latest ? STYLE.text : STYLE.mutedText;
    }
    if (latest && background) {
        background->color = ROW_LATEST;
    }
}

// currentPhaseNumber counts from zero, so by itself it equals the phases already done: 3 with that
// phase still open gives 3, and once the phase is laid down gives 4.
int PlayerScoreController::CompletedPhases(const Marlix::PlayerState& ps) {
    return ps.currentPhaseNumber + (ps.PhaseCompleted ? 1 : 0);
}

void PlayerScoreController::ShowPlayerScore(const Marlix::PlayerState& ps) {
    if (playerName) {
        playerName->text = vorra::screens::PlayerName(ps.Name);
    }
    if (overallScore) {
        overallScore->text = std::to_string(ps.OverallPoints());
    }
    if (phaseNumber) {
        phaseNumber->text = std::to_string(CompletedPhases(ps));
    }
    if (!scoresPanel || !roundScoreTemplate) {
        return;
    }
    // Rows of an earlier showing go first; out of the layout at once, destroyed at frame end.
    for (Transform* child : scoresPanel->children()) {
        GameObject& old = child->gameObject();
        old.SetActive(false);
        engine().Destroy(old);
    }
    const int count = static_cast<int>(ps.roundPoints.size());
    RoundScoreController* last = nullptr;
    // Skips the oldest rounds: with 14 rounds i starts at 3, so 11 rows show rounds 4 to 14; with
    // 5 it starts at 0.
    for (int i = std::max(0, count - MAX_SHOWN_ROUNDS); i < count; ++i) {
        GameObject* copy = engine().Instantiate(roundScoreTemplate->gameObject(), &*scoresPanel);
        if (copy == nullptr) {
            return;
        }
        copy->SetActive(true);
        // The rows just switched off remain children until the frame ends, so each new row goes
        // behind them and the rounds stay in order.
        copy->transform().SetAsLastSibling();
        auto* row = copy->GetComponent<RoundScoreController>();
        if (row != nullptr) {
            row->ShowScore(i + 1, ps.roundPoints[static_cast<size_t>(i)]);
            last = row;
        }
    }
    if (last != nullptr) {
        last->SetLatest(true);
    }
}

void PlayerScoreController::ShowStanding(const ScoreStanding& standing) {
    if (rankLabel) {
        rankLabel->text = std::to_string(standing.rank);
        rankLabel->color = standing.rank == 1 ? STYLE.primaryText : STYLE.text;
    }
    if (rankBadge) {
        rankBadge->color = standing.rank == 1 ? STYLE.accent : BADGE_OTHER;
    }
    if (ribbon) {
        ribbon->SetActive(!standing.ribbon.empty());
    }
    if (ribbonText) {
        ribbonText->text = standing.ribbon;
    }
    if (frame) {
        // The game winner's mark is the stronger: 4 wide, against 2 for a leader and 1 in the
        // plain outline colour for the rest.
        const bool marked = standing.leader || standing.gameWinner;
        frame->outlineColor = marked ? STYLE.accent : STYLE.panelOutline;
        frame->outlineWidth = standing.gameWinner ? 4.0f : (marked ? 2.0f : 1.0f);
    }
    for (size_t i = 0; i < phasePips.size(); ++i) {
        if (!phasePips[i]) {
            continue;
        }
        // Marks count from 0: with 3 of 10 phases done, marks 0 to 2 are filled and 3 to 9 open.
        // Marks beyond the game's phase count are hidden.
        const int phase = static_cast<int>(i);
        phasePips[i]->gameObject().SetActive(phase < standing.phaseCount);
        phasePips[i]->color = phase < standing.completedPhases ? STYLE.accent : PIP_OPEN;
    }
}

// The negative test comes before the cast to size_t, which would turn -1 into a huge number. A
// valid seat gives null too while its panel is unset.
PlayerScoreController* GameScoreController::Panel(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= players.size()) {
        return nullptr;
    }
    return players[static_cast<size_t>(index)].get();
}

void GameScoreController::Start() {
    Marlix::ApplicationState& app = Marlix::ApplicationState::Instance;
    const Marlix::GameStatePtr game = app.CurrentGame();
    if (game->GameWinner() != nullptr) {
        if (buttonPlay) {
            buttonPlay->SetActive(false);
        }
    } else if (game->PhaseWinner() != nullptr) {
        // The table has scored the round; scoring it again counts once, and a round that
        // somehow was not scored is not lost.
        game->ComputeCardPoints();
        // ShowGame reads the finished round from roundPoints, not from PhaseWinner, so its
        // headline can still name that round's winner after this step.
        game->StartNexRound();
        app.SaveState();
    }
    if (buttonNewGame) {
        // The opposite of the play button, so it must follow the switch above; without a play
        // button it stays hidden.
        buttonNewGame->SetActive(buttonPlay && !buttonPlay->activeSelf());
    }
    ShowGame(*game);
}

void GameScoreController::ShowGame(const Marlix::GameState& game) {
    for (int index = 0; index < 4; ++index) {
        if (PlayerScoreController* panel = Panel(index)) {
            panel->gameObject().SetActive(false);
        }
    }
    const std::vector<ScoreStanding> standings = Standings(game);
    const int playerCount = static_cast<int>(game.PlayerStates.size());
    for (int index = 0; index < playerCount; ++index) {
        PlayerScoreController* panel = Panel(index);
        const Marlix::PlayerStatePtr ps = game.GetPlayerState(index);
        if (panel == nullptr || ps == nullptr) {
            continue;
        }
        panel->gameObject().SetActive(true);
        panel->ShowPlayerScore(*ps);
        panel->ShowStanding(standings[static_cast<size_t>(index)]);
    }

    if (!headline) {
        return;
    }
    const Marlix::PlayerStatePtr gameWinner = game.GameWinner();
    const int roundWinner = gameWinner != nullptr ? game.GetPlayerIndex(game.PhaseWinner().get())
                                                  : LastRoundWinner(game);
    // The game's winner outranks the round's, and seat 0 is the local player, who is addressed
    // directly. A round winner of -1 leaves the line empty, which hides the headline at the end.
    std::string line;
    if (gameWinner != nullptr) {
        if (game.GetPlayerIndex(gameWinner.get()) == 0) {
            line = vorra::screens::Tr("you_won_the_game");
        } else {
            line = vorra::screens::Tr("game_winner");
            line += gameWinner->Name;
        }
    } else if (roundWinner == 0) {
        line = vorra::screens::Tr("you_won_the_phase");
    } else if (roundWinner > 0) {
        line = vorra::screens::Tr("phase_winner");
        line += game.PlayerStates[static_cast<size_t>(roundWinner)]->Name;
    }
    headline->text = line;
    // The local player's own win reads in the accent colour.
    const bool ownWin =
        gameWinner != nullptr ? game.GetPlayerIndex(gameWinner.get()) == 0 : roundWinner == 0;
    headline->color = ownWin ? STYLE.accent : STYLE.text;
    headline->gameObject().SetActive(!line.empty());
}

int GameScoreController::LastRoundWinner(const Marlix::GameState& game) {
    size_t rounds = 0;
    for (const Marlix::PlayerStatePtr& ps : game.PlayerStates) {
        rounds = std::max(rounds, ps->roundPoints.size());
    }
    if (rounds == 0) {
        return -1;
    }
    // The one who went out scored nothing; everybody else still held cards.
    for (size_t seat = 0; seat < game.PlayerStates.size(); ++seat) {
        // With points {20, 0}, {15, 30} and {0, 45}, rounds is 2 and seat 0 is found; the 0 in
        // seat 2's first round does not count. Testing the size first also keeps back() off an
        // empty list.
        const std::vector<int32_t>& points = game.PlayerStates[seat]->roundPoints;
        if (points.size() == rounds && points.back() == 0) {
            return static_cast<int>(seat);
        }
    }
    return -1;
}

std::vector<ScoreStanding> GameScoreController::Standings(const Marlix::GameState& game) {
    const size_t players = game.PlayerStates.size();
    const Marlix::PlayerStatePtr gameWinner = game.GameWinner();
    const int gameWinnerSeat = gameWinner != nullptr ? game.GetPlayerIndex(gameWinner.get()) : -1;
    // Once the game is won, the round that decided it may not have ended by going out.
    const int roundWinnerSeat = gameWinner != nullptr
                                    ? game.GetPlayerIndex(game.PhaseWinner().get())
                                    : LastRoundWinner(game);

    struct Key {
        bool winner;
        int phases;
        int points;
    };
    std::vector<Key> keys;
    for (size_t seat = 0; seat < players; ++seat) {
        const Marlix::PlayerState& ps = *game.PlayerStates[seat];
        keys.push_back({static_cast<int>(seat) == gameWinnerSeat,
                        PlayerScoreController::CompletedPhases(ps), ps.OverallPoints()});
    }
    // The game's winner comes first, then more phases, then fewer points. Equal keys put neither
    // ahead, so no seat counts against itself below.
    const auto ahead = [](const Key& a, const Key& b) {
        if (a.winner != b.winner) {
            return a.winner;
        }
        if (a.phases != b.phases) {
            return a.phases > b.phases;
        }
        return a.points < b.points;
    };

    std::vector<ScoreStanding> standings(players);
    int firsts = 0;
    for (size_t seat = 0; seat < players; ++seat) {
        ScoreStanding& standing = standings[seat];
        // Counts the seats ahead: for two seats with 3 phases and 40 points and one with 2 phases
        // and 10 points, the ranks are 1, 1 and 3.
        standing.rank =
            1 + static_cast<int>(std::count_if(keys.begin(), keys.end(), [&](const Key& other) {
                return ahead(other, keys[seat]);
            }));
        standing.gameWinner = static_cast<int>(seat) == gameWinnerSeat;
        standing.phaseCount = static_cast<int>(game.Phases.size());
        standing.completedPhases = keys[seat].phases;
        if (standing.gameWinner) {
            standing.ribbon = "★ ";
            standing.ribbon += vorra::screens::TrimmedText("game_winner");
        } else if (static_cast<int>(seat) == roundWinnerSeat) {
            standing.ribbon = vorra::screens::TrimmedText("phase_winner");
        }
        firsts += standing.rank == 1 ? 1 : 0;
    }
    // Needs its own pass, as firsts is complete only now. Two sharing first among 3 players are
    // both leaders; when all 4 share it, 4 < 4 fails and nobody is.
    for (ScoreStanding& standing : standings) {
        standing.leader = standing.rank == 1 && firsts < static_cast<int>(players);
    }
    return standings;
}

namespace vorra::screens {

// Works from the end, so "Winner: " loses the space and then the colon; a text of only these
// becomes empty.
std::string TrimmedText(std::string_view key) {
    std::string text = Tr(key);
    while (!text.empty() && (text.back() == ' ' || text.back() == ':')) {
        text.pop_back();
    }
    return text;
}

}  // namespace vorra::screens
