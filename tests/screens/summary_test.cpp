// The score summary on the headless engine: one panel per player, the latest rounds with their
// real numbers, the completed phases, the next round started and saved exactly once, the won
// game that keeps the play button hidden, the ranks, and the layout at every window shape and
// in every language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_state/application_state.h"
#include "model/game_settings.h"
#include "model/game_state.h"
#include "model/player_state.h"
#include "platform/core/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/fonts/ttf_fonts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/headless/recording_renderer.h"
#include "platform/engine/math/geometry.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/screen_bounds.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "screens/score_summary.h"
#include "screens/screen_builders.h"
#include "screens/shell/app_settings_controller.h"
#include "screens/shell/scene_names.h"
#include "tests/screens/game_screens.h"
#include "tests/support/data_folder_environment.h"

namespace {

using Marlix::ApplicationState;
using Marlix::GameState;
using vorra::PreferencesStore;
using vorra::SystemLanguage;
using vorra::engine::GameObject;
using vorra::engine::Rect;
using vorra::engine::Text;
using vorra::engine::testing::Harness;

// Initialising this namespace-scope constant is what registers the environment before the tests
// run. GoogleTest takes ownership of the object, so nothing here may delete it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new vorra::test::DataFolderEnvironment("vorra-summary"));

// Holds everything one summary test needs and puts the process-wide state back to a known start.
// The order of use matters: build the rig first, then call NewGame, then Open, because the
// constructor drops whatever game is in memory and clears the preferences.
class SummaryRig {
  public:
    explicit SummaryRig(int width = 1280, int height = 720,
                        SystemLanguage language = SystemLanguage::English)
        : language_(language) {
        PreferencesStore::Shared().DeleteAll();
        // Has to come after DeleteAll, which would otherwise wipe it again.
        PreferencesStore::Shared().SetInt("kiv.user_consent", 1);
        ApplicationState::Instance.gameState.reset();
        // A static shared by every test in the process, so a value left by an earlier test would
        // carry over without this.
        AppSettingsController::gameSpeed = 0;
        // Created here rather than in the initialiser list so that the engine comes up only after
        // the preferences and the static state are set.
        harness_ = std::make_unique<Harness>(width, height);
        vorra::test::RegisterGameScreens(*harness_, session_);
    }
    // The body runs before the members are destroyed, so the game goes while the harness still
    // exists. A reference obtained from NewGame must not be used after the rig is gone.
    ~SummaryRig() { ApplicationState::Instance.gameState.reset(); }

    Harness& h() { return *harness_; }

    // Call it once the game is in the state the summary should receive. Loading the scene has
    // lasting effects on that game: a finished round is scored if needed, and the next one is
    // started and saved. The half second lets the scene run before anything is read from it.
    void Open() {
        h().LoadScene(vorra::screens::GAME_SUMMARY_SCENE);
        h().Seconds(0.5);
    }
    // Seats count from 0, so seat 2 is the object "Player2". The second argument makes the lookup
    // reach inactive objects too, which the tests need for the panels of seats nobody takes.
    PlayerScoreController& Panel(int seat) {
        std::string name = "Player";
        name += std::to_string(seat);
        return h().Get<PlayerScoreController>(name, true);
    }
    // The shown rows of a seat's panel, top to bottom.
    std::vector<RoundScoreController*> Rows(int seat) {
        // Inactive children are skipped, and the order is that of the children in the panel. The
        // pointers belong to the scene's objects, so they should be read before another scene is
        // loaded.
        std::vector<RoundScoreController*> rows;
        for (vorra::engine::Transform* child : Panel(seat).scoresPanel->children()) {
            if (child->gameObject().activeSelf()) {
                rows.push_back(child->gameObject().GetComponent<RoundScoreController>());
            }
        }
        return rows;
    }
    bool Shown(std::string_view name) { return h().Find(name) != nullptr; }
    void Tap(std::string_view name) {
        // An object without screen bounds fails the ASSERT, which leaves only this helper: the
        // calling test carries on. The second after the tap gives a scene change time to finish
        // before the test asks for the active scene.
        const std::optional<Rect> bounds = vorra::engine::ScreenBoundsOf(h().Get(name));
        ASSERT_TRUE(bounds) << name;
        h().TapScreen(bounds->center());
        h().Seconds(1.0);
    }

  private:
    // Members are built in this order and destroyed in reverse. The language is therefore in force
    // before the harness exists, and the session handed to the registered screens outlives the
    // harness that uses it.
    vorra::ScopedLanguage language_;
    vorra::app::Session session_{vorra::test::NO_SERVICES_URL};
    std::unique_ptr<Harness> harness_;
};

// The game lives in the shared application state, and the reference stays good only until that
// pointer is reset or another game replaces it.
GameState& NewGame(int players) {
    auto settings = std::make_shared<Marlix::GameSettings>();
    settings->Players = players;
    ApplicationState::Instance.StartNewGame(settings);
    return *ApplicationState::Instance.gameState;
}

// Ends the round being played as the table does: `winner` has laid down its phase and played
// out its hand, and every player scores the cards left (unless `score` is false).
void EndRound(GameState& game, int winner, bool score = true) {
    Marlix::PlayerState& ps = *game.PlayerStates[static_cast<size_t>(winner)];
    ps.PhaseCompleted = true;
    ps.HandCards.clear();
    // Checks that a completed phase and an empty hand are enough to make this player the pending
    // winner. Comparing addresses makes sure it is this very player and not one that merely looks
    // alike.
    ASSERT_EQ(game.PhaseWinner().get(), &ps);
    // The winner's hand is already empty at this point, so the round adds 0 points for that player
    // and the value of the remaining cards for the others.
    if (score) {
        game.ComputeCardPoints();
    }
}

// Plays `rounds` rounds to their end, the winner going round the table; the last one ends with
// its winner still pending, as the summary receives it.
void PlayRounds(GameState& game, int rounds) {
    const int players = static_cast<int>(game.PlayerStates.size());
    for (int round = 0; round < rounds; ++round) {
        // The next round starts only between rounds, so n rounds make n - 1 starts. After
        // PlayRounds(game, 4) currentRound is 3, and opening the summary moves it on to 4.
        if (round > 0) {
            game.StartNexRound();
        }
        // With three players, four rounds are won by seats 0, 1, 2 and 0 again. Several tests
        // below take their expected winner and phase counts from this.
        EndRound(game, round % players);
    }
}

// Sets both the index and the phase object, which have to agree. Phases count from 0, so the last
// one is at size - 1. Use it after the round has started and before EndRound, which then turns the
// win of the round into the win of the game.
void PutOnLastPhase(GameState& game, int seat) {
    Marlix::PlayerState& ps = *game.PlayerStates[static_cast<size_t>(seat)];
    ps.currentPhaseNumber = static_cast<int>(game.Phases.size()) - 1;
    ps.CurrentPhase = game.Phases.back();
}

// Keys of the text table are lower case letters and underscores.
bool LooksLikeKey(const std::string& text) {
    // The empty check is needed because all_of is true for an empty range. A capital, digit, space
    // or non-ASCII byte rules a text out, so "Play" and "12" pass as real texts while "some_key"
    // does not.
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; });
}

TEST(ScoreSummary, TheBackKeyAndTheMenuButtonLeadToTheMainMenu) {
    for (const char* action : {"back", "MainMenu"}) {
        SCOPED_TRACE(action);
        SummaryRig rig;
        PlayRounds(NewGame(2), 2);
        rig.Open();
        // Wrapped in a string so that the contents are compared, not the two pointers.
        if (std::string(action) == "back") {
            rig.h().PressBack();
            rig.h().Seconds(1.0);
        } else {
            rig.Tap(action);
        }
        EXPECT_EQ(rig.h().engine().activeScene().name(), vorra::screens::MAIN_MENU_SCENE);
    }
}

TEST(ScoreSummary, ShowsOnePanelPerPlayerInSeatOrder) {
    for (const int players : {2, 3, 4}) {
        SCOPED_TRACE(std::to_string(players) + " players");
        SummaryRig rig;
        GameState& game = NewGame(players);
        EndRound(game, 1);
        rig.Open();
        // Runs over all four panels whatever the number of players, so that the spare ones are
        // checked to be hidden.
        for (int seat = 0; seat < 4; ++seat) {
            SCOPED_TRACE(::testing::Message() << "seat " << seat);
            PlayerScoreController& panel = rig.Panel(seat);
            ASSERT_EQ(panel.gameObject().activeSelf(), seat < players);
            if (seat >= players) {
                continue;
            }
            const Marlix::PlayerState& ps = *game.PlayerStates[static_cast<size_t>(seat)];
            // Seat 0 is the person at the device and appears as "You" in English, not under the
            // name stored in the game.
            EXPECT_EQ(panel.playerName->text, seat == 0 ? "You" : ps.Name);
            EXPECT_EQ(panel.overallScore->text, std::to_string(ps.OverallPoints()));
        }
    }
}

TEST(ScoreSummary, RowsShowAtMostTheLastElevenRoundsWithTheirNumbers) {
    struct Case {
        int rounds;
        int rows;
        int firstNumber;
    };
    // Beyond eleven rounds the first number shown is rounds - 10: twelve rounds list 2 to 12, and
    // fifteen list 5 to 15.
    for (const Case c : {Case{1, 1, 1}, Case{11, 11, 1}, Case{12, 11, 2}, Case{15, 11, 5}}) {
        SCOPED_TRACE(std::to_string(c.rounds) + " rounds");
        SummaryRig rig;
        GameState& game = NewGame(3);
        PlayRounds(game, c.rounds);
        rig.Open();
        for (int seat = 0; seat < 3; ++seat) {
            SCOPED_TRACE(::testing::Message() << "seat " << seat);
            const std::vector<int32_t>& points =
                game.PlayerStates[static_cast<size_t>(seat)]->roundPoints;
            // Read after the summary has opened and started the next round, so the count also
            // shows that neither step added a score to a round already scored.
            ASSERT_EQ(static_cast<int>(points.size()), c.rounds);
            const std::vector<RoundScoreController*> rows = rig.Rows(seat);
            ASSERT_EQ(static_cast<int>(rows.size()), c.rows);
            for (int i = 0; i < c.rows; ++i) {
                const int round = c.firstNumber + i;
                EXPECT_EQ(rows[static_cast<size_t>(i)]->roundNumber->text, std::to_string(round));
                // Round numbers on screen start at 1 and the points at index 0, hence the round -
                // 1.
                EXPECT_EQ(rows[static_cast<size_t>(i)]->roundScore->text,
                          std::to_string(points[static_cast<size_t>(round - 1)]));
            }
            // The total counts every round, also those no longer listed.
            EXPECT_EQ(
                rig.Panel(seat).overallScore->text,
                std::to_string(game.PlayerStates[static_cast<size_t>(seat)]->OverallPoints()));
        }
        // The template row itself never shows.
        EXPECT_FALSE(rig.Panel(0).roundScoreTemplate->gameObject().activeSelf());
    }
}

TEST(ScoreSummary, AFinishedRoundStartsTheNextOneAndSavesIt) {
    // Also when the table has not scored the round: it is scored once before the next starts.
    for (const bool scored : {true, false}) {
        SCOPED_TRACE(scored ? "scored" : "not scored");
        SummaryRig rig;
        GameState& game = NewGame(2);
        // Worked out before EndRound and Open, because the first clears the winner's hand and the
        // second deals new hands. Seat 0 wins and is expected to score 0.
        std::vector<int32_t> expectedPoints;
        for (const Marlix::PlayerStatePtr& ps : game.PlayerStates) {
            int32_t points = 0;
            for (const Marlix::CardPtr& card : ps->HandCards) {
                points += card->Points();
            }
            expectedPoints.push_back(ps == game.PlayerStates[0] ? 0 : points);
        }
        EndRound(game, 0, scored);
        rig.Open();
        // Compares the whole list and not just its last value, so a round scored twice would show
        // up as a second entry.
        for (size_t seat = 0; seat < 2; ++seat) {
            EXPECT_EQ(game.PlayerStates[seat]->roundPoints,
                      std::vector<int32_t>{expectedPoints[seat]});
        }

        EXPECT_EQ(rig.Panel(0).phaseNumber->text, "1");
        EXPECT_EQ(rig.Panel(1).phaseNumber->text, "0");
        EXPECT_EQ(rig.Panel(0).rankLabel->text, "1");
        EXPECT_EQ(rig.Panel(1).rankLabel->text, "2");
        EXPECT_EQ(rig.h().Get<Text>("Headline").text, "You won the phase!");
        EXPECT_TRUE(rig.Panel(0).ribbon->activeSelf());
        EXPECT_FALSE(rig.Panel(1).ribbon->activeSelf());
        EXPECT_TRUE(rig.Shown("Play"));
        EXPECT_FALSE(rig.Shown("NewGame"));

        // From here on the live game is already in the next round, while the panels above still
        // describe the one just finished. The pending winner is gone and only seat 0 has moved on
        // a phase.
        EXPECT_EQ(game.currentRound, 1);
        EXPECT_EQ(game.PhaseWinner(), nullptr);
        EXPECT_EQ(game.PlayerStates[0]->currentPhaseNumber, 1);
        EXPECT_EQ(game.PlayerStates[1]->currentPhaseNumber, 0);

        // The saved game is the new round, card for card.
        ApplicationState saved(PreferencesStore::Shared());
        // A second ApplicationState reads the same store, so the comparison is with what was
        // written and not with the game in memory.
        saved.LoadState();
        ASSERT_NE(saved.gameState, nullptr);
        EXPECT_EQ(saved.gameState->currentRound, 1);
        EXPECT_EQ(saved.gameState->cardIdSequence, game.cardIdSequence);
        for (size_t seat = 0; seat < 2; ++seat) {
            const Marlix::CardList& hand = saved.gameState->PlayerStates[seat]->HandCards;
            ASSERT_EQ(hand.size(), static_cast<size_t>(GameState::INITIAL_HAND_CARDS));
            for (size_t i = 0; i < hand.size(); ++i) {
                EXPECT_EQ(hand[i]->Id, game.PlayerStates[seat]->HandCards[i]->Id);
            }
            EXPECT_FALSE(saved.gameState->PlayerStates[seat]->PhaseCompleted);
        }

        rig.Tap("Play");
        EXPECT_EQ(rig.h().engine().activeScene().name(), vorra::screens::GAME_SCENE);
    }
}

TEST(ScoreSummary, WithoutAGameInMemoryItSumsUpTheSavedOne) {
    SummaryRig rig;
    PlayRounds(NewGame(3), 2);
    // Saves the game with its round winner still pending, which is the state the summary has to
    // pick up by itself.
    ApplicationState::Instance.SaveState();
    // A copy, because the game it comes from is dropped on the next line.
    const std::vector<int32_t> points =
        ApplicationState::Instance.gameState->PlayerStates[2]->roundPoints;
    ApplicationState::Instance.gameState.reset();
    rig.Open();
    ASSERT_NE(ApplicationState::Instance.gameState, nullptr);
    const GameState& game = *ApplicationState::Instance.gameState;
    EXPECT_EQ(game.PlayerStates.size(), 3u);
    // Two played rounds leave currentRound at 1, and the summary starts one more. The second round
    // went to seat 1, whose name the headline shows.
    EXPECT_EQ(game.currentRound, 2);
    EXPECT_EQ(game.PlayerStates[2]->roundPoints, points);
    EXPECT_EQ(rig.Rows(2).size(), 2u);
    EXPECT_EQ(rig.h().Get<Text>("Headline").text, "Phase winner: Nelka");
}

TEST(ScoreSummary, OpeningItTwiceForTheSameRoundStartsOneRoundOnly) {
    SummaryRig rig;
    GameState& game = NewGame(3);
    PlayRounds(game, 4);
    rig.Open();
    ASSERT_EQ(game.currentRound, 4);
    // Taken after the first opening, so they already include the round it started. The second
    // opening must leave the round, the card sequence and the saved text exactly as they are.
    const int32_t cards = game.cardIdSequence;
    const std::string saved = PreferencesStore::Shared().GetString("state");

    rig.Open();
    EXPECT_EQ(game.currentRound, 4);
    EXPECT_EQ(game.cardIdSequence, cards);
    EXPECT_EQ(PreferencesStore::Shared().GetString("state"), saved);
    // The same summary again: the round's winner (seat 0, the fourth round) and the phases.
    EXPECT_EQ(rig.h().Get<Text>("Headline").text, "You won the phase!");
    for (int seat = 0; seat < 3; ++seat) {
        // Seat 0 won the first and fourth rounds and so has two completed phases. Seats 1 and 2
        // won one round each.
        EXPECT_EQ(rig.Panel(seat).phaseNumber->text, seat == 0 ? "2" : "1");
        EXPECT_EQ(rig.Rows(seat).size(), 4u);
    }
}

TEST(ScoreSummary, TheDecidingRoundHidesPlayAndStartsNoRound) {
    struct Case {
        int winner;
        const char* headline;
    };
    for (const Case c : {Case{2, "Game winner: Orvina"}, Case{0, "You won the game!"}}) {
        SCOPED_TRACE(c.headline);
        SummaryRig rig;
        GameState& game = NewGame(3);
        PlayRounds(game, 3);
        game.StartNexRound();
        // Placed after StartNexRound so that the new round does not overwrite the phase, and
        // before EndRound so that completing it decides the game.
        PutOnLastPhase(game, c.winner);
        EndRound(game, c.winner);
        // Noted before the summary opens, to show afterwards that it neither started a round nor
        // dealt cards.
        const int32_t round = game.currentRound;
        const int32_t cards = game.cardIdSequence;
        ASSERT_NE(game.GameWinner(), nullptr);
        rig.Open();

        EXPECT_FALSE(rig.Shown("Play"));
        EXPECT_TRUE(rig.Shown("NewGame"));
        EXPECT_EQ(game.currentRound, round);
        EXPECT_EQ(game.cardIdSequence, cards);
        EXPECT_TRUE(game.PlayerStates[static_cast<size_t>(c.winner)]->PhaseCompleted);
        PlayerScoreController& panel = rig.Panel(c.winner);
        // The phases before the last count together with the one just laid down, which gives the
        // full number of phases.
        EXPECT_EQ(panel.phaseNumber->text, std::to_string(game.Phases.size()));
        EXPECT_EQ(panel.rankLabel->text, "1");
        EXPECT_TRUE(panel.ribbon->activeSelf());
        EXPECT_NE(panel.ribbonText->text.find("Game winner"), std::string::npos);
        EXPECT_EQ(rig.h().Get<Text>("Headline").text, c.headline);

        rig.Tap("NewGame");
        EXPECT_EQ(rig.h().engine().activeScene().name(), vorra::screens::GAME_CONFIG_SCENE);
    }
}

// Standings works on a plain GameState, so this test builds its players by hand and needs neither
// rig nor engine.
TEST(ScoreSummary, StandingsRankByCompletedPhasesThenPoints) {
    struct Case {
        const char* what;
        std::vector<int> phases;  // completed
        std::vector<int> points;
        std::vector<int> ranks;
        // A leader holds rank 1 while somebody is behind. When all players are level they share
        // rank 1 and none of them leads.
        std::vector<bool> leaders;
    };
    // Fewer points rank higher among equal phases, so 40 beats 50. Equal players share a rank and
    // the following ranks are skipped: two leaders at 1 are followed by 3, not 2. In the last case
    // 5 points do not save seat 2 from rank 4, because it has only two phases.
    const std::vector<Case> cases = {
        {"phases first", {2, 3, 3}, {10, 50, 40}, {3, 2, 1}, {false, false, true}},
        {"all level: nobody leads", {1, 1}, {20, 20}, {1, 1}, {false, false}},
        {"a shared lead", {4, 4, 2, 4}, {30, 30, 5, 60}, {1, 1, 4, 3}, {true, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameState game;
        for (size_t seat = 0; seat < c.phases.size(); ++seat) {
            auto ps = std::make_shared<Marlix::PlayerState>(std::to_string(seat), "");
            // Half of them show a phase laid down in this round, which counts as completed.
            const bool laidDown = seat % 2 == 1;
            // A seat with three completed phases is either at index 3 with nothing laid down, or
            // at index 2 with that phase laid down. Both must come out as three.
            ps->currentPhaseNumber = c.phases[seat] - (laidDown ? 1 : 0);
            ps->PhaseCompleted = laidDown;
            // One card stays in each hand, so a laid-down phase is not mistaken for a round that
            // has been won.
            ps->HandCards.push_back(std::make_shared<Marlix::Card>(static_cast<int>(seat), 5, 1));
            ps->roundPoints = {c.points[seat]};
            game.PlayerStates.push_back(ps);
        }
        // Ten phases keep the counts used here, at most four, well away from a finished game.
        game.Phases.resize(10);
        const std::vector<ScoreStanding> standings = GameScoreController::Standings(game);
        ASSERT_EQ(standings.size(), c.phases.size());
        for (size_t seat = 0; seat < standings.size(); ++seat) {
            SCOPED_TRACE(::testing::Message() << "seat " << seat);
            EXPECT_EQ(standings[seat].rank, c.ranks[seat]);
            EXPECT_EQ(standings[seat].leader, c.leaders[seat]);
            EXPECT_EQ(standings[seat].completedPhases, c.phases[seat]);
        }
    }
}

// Every piece of the summary is on screen, the panels keep apart from each other and from the
// buttons, the rows stay readable, and no text had to shrink much to fit, for two to four
// players in every language at 16:9, 9:16, 4:3 and 3:4.
TEST(ScoreSummary, EveryShapeAndLanguageFitsTwelveRounds) {
    struct Shape {
        int width, height;
    };
    auto fonts = vorra::engine::fonts::DefaultFonts();
    // The size checks below depend on measuring with the real font, so the test stops here if its
    // file is not available.
    ASSERT_TRUE(fonts->HasFile(vorra::engine::FontFace::Regular));
    for (const Shape shape :
         {Shape{1280, 720}, Shape{720, 1280}, Shape{960, 720}, Shape{720, 960}}) {
        for (const SystemLanguage language : {SystemLanguage::English, SystemLanguage::German,
                                              SystemLanguage::French, SystemLanguage::Russian}) {
            for (const int players : {2, 3, 4}) {
                SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) +
                             " language " + std::to_string(static_cast<int>(language)) + ", " +
                             std::to_string(players) + " players");
                SummaryRig rig(shape.width, shape.height, language);
                // Each rig has its own recorder, and the metrics must be in place before Open lays
                // out the texts.
                rig.h().backend().recorder().SetFontMetrics(fonts);
                GameState& game = NewGame(players);
                // Twelve rounds are one more than the summary lists, so every panel is filled with
                // its eleven rows.
                PlayRounds(game, 12);
                rig.Open();

                const std::optional<Rect> actions =
                    vorra::engine::ScreenBoundsOf(rig.h().Get("Actions"));
                ASSERT_TRUE(actions);
                std::vector<Rect> panels;
                for (int seat = 0; seat < players; ++seat) {
                    const std::optional<Rect> bounds =
                        vorra::engine::ScreenBoundsOf(rig.Panel(seat).gameObject());
                    ASSERT_TRUE(bounds);
                    EXPECT_GE(bounds->xMin(), 0);
                    EXPECT_LE(bounds->xMax(), static_cast<float>(shape.width));
                    EXPECT_LE(bounds->yMax(), static_cast<float>(shape.height));
                    // Y grows upwards on the screen, so the lower edge of each panel has to lie
                    // above the upper edge of the buttons.
                    EXPECT_GT(bounds->yMin(), actions->yMax());
                    for (const Rect& other : panels) {
                        const Rect both = vorra::engine::Intersection(*bounds, other);
                        // Panels overlap only if the shared area is more than half a pixel in both
                        // directions. Edges that merely touch, or differ by rounding, are
                        // accepted.
                        EXPECT_FALSE(both.width > 0.5f && both.height > 0.5f) << seat;
                    }
                    panels.push_back(*bounds);
                    for (RoundScoreController* row : rig.Rows(seat)) {
                        const std::optional<Rect> rowBounds =
                            vorra::engine::ScreenBoundsOf(row->gameObject());
                        ASSERT_TRUE(rowBounds);
                        EXPECT_GE(rowBounds->height, 18.0f);
                        EXPECT_GE(rowBounds->yMin(), bounds->yMin());
                    }
                }
                // Side by side on a wide window; on a tall one two stack, more go two to a row.
                std::vector<float> rows;
                // Counts the distinct rows of panels by their lower edges, treating edges less
                // than a pixel apart as the same row.
                for (const Rect& panel : panels) {
                    if (std::none_of(rows.begin(), rows.end(),
                                     [&](float y) { return std::abs(y - panel.yMin()) < 1; })) {
                        rows.push_back(panel.yMin());
                    }
                }
                // On a tall window two players give two rows, and the rounded-up half gives two
                // rows for three as well as for four players.
                EXPECT_EQ(static_cast<int>(rows.size()),
                          shape.width > shape.height ? 1 : (players == 2 ? 2 : (players + 1) / 2));

                const auto& texts = rig.h().backend().recorder().texts();
                // Keeps the loop below from passing on an empty or nearly empty recording.
                EXPECT_GT(texts.size(), static_cast<size_t>(players * 12));
                for (const auto& text : texts) {
                    SCOPED_TRACE(text.text);
                    EXPECT_TRUE(text.layout.fits);
                    // A text may shrink to 70 percent of its requested height at most, so one
                    // asked for at 40 pixels must still be drawn at 28 or more.
                    EXPECT_GE(text.layout.pixelHeight, 0.7f * text.pixelHeight);
                    // A text table key shown as such means a missing translation.
                    EXPECT_FALSE(LooksLikeKey(text.text));
                }
            }
        }
    }
}

}  // namespace
