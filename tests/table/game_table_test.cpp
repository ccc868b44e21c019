// The game table end to end on the headless engine: the seats shown for the player count, the
// stock's and discard's invitations, draws, discards and skip gifts by pointer, the computer
// routine, undo (in the routine's first pause and later), the end of a round by either side,
// the result dialog shown once, the confirmation panel, hits on either end of a group, the back
// key, and the table refitted to a new window shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "ai/local_player_policy.h"
#include "model/card_list.h"
#include "model/move.h"
#include "model/saved_game_text.h"
#include "platform/engine/animator.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/scene.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"
#include "platform/engine/widgets.h"
#include "screens/dialogs/ok_dialog_controlller.h"
#include "screens/screen_builders.h"
#include "screens/texts/i18n_text.h"
#include "stats/player_statistics_controller.h"
#include "table/cards/frame_rate_manager.h"
#include "table/cards/horizontal_card_layout2.h"
#include "table/discard_pile_controller2.h"
#include "table/goal_pile_controller2.h"
#include "table/look/drop_marks.h"
#include "table/look/table_note.h"
#include "table/player_controller2.h"
#include "table/round_end.h"
#include "table/stock_pile_controller2.h"
#include "table/table_fitter.h"
#include "table/table_keyboard.h"
#include "tests/support/data_folder_environment.h"
#include "tests/table/table_rig.h"

namespace vorra::table::test {
namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new vorra::test::DataFolderEnvironment("vorra-table"));

bool Active(TableRig& rig, const std::string& path) {
    engine::GameObject* object = rig.harness().Find(path, true);
    return object != nullptr && object->activeInHierarchy();
}

OkDialogControlller& Dialog(TableRig& rig) {
    return *rig.table().okDialog;
}

TEST(GameTableTest, SeatsWithoutAPlayerAreHidden) {
    for (int players = 2; players <= 4; players++) {
        SCOPED_TRACE(players);
        TableRig rig(PlainDeal(players).Build());
        for (int seat = 0; seat < 4; seat++) {
            std::string path = "Table/Seat";
            path += std::to_string(seat);
            EXPECT_EQ(Active(rig, path), seat < players) << seat;
        }
        // Every shown hand has its ten cards as card objects under its row.
        for (int seat = 0; seat < players; seat++) {
            std::string path = "Table/Seat";
            path += std::to_string(seat);
            path += "/Hand";
            EXPECT_EQ(rig.harness().Get(path).transform().childCount(), 10);
        }
    }
}

TEST(GameTableTest, LabelsShowNameAndPhase) {
    StateBuilder builder = PlainDeal(3);
    builder.Phase(2, 4);
    TableRig rig(builder.Build());
    EXPECT_EQ(rig.harness().Get<engine::Text>("Table/Seat0/PhaseLabel").text, "Phase 1");
    EXPECT_EQ(rig.harness().Get<engine::Text>("Table/Seat2/PhaseLabel").text, "Phase 5");
    // A computer seat's hand lies face down: the seat says how many cards it holds.
    EXPECT_EQ(rig.harness().Get<engine::Text>("Table/Seat1/NameLabel").text,
              rig.state().PlayerStates[1]->Name +
                  " \xF0\x9F\x82\xA0"
                  "10");
    EXPECT_EQ(rig.harness().Get<engine::Text>("Table/Seat0/NameLabel").text, "You");
    // Phase 5 has one goal: its second goal row hides itself.
    EXPECT_FALSE(Active(rig, "Table/Seat2/SecondGoal"));
    EXPECT_TRUE(Active(rig, "Table/Seat1/SecondGoal"));
}

TEST(GameTableTest, StockAndDiscardInviteUntilTheDraw) {
    TableRig rig(PlainDeal(3).Build());
    StockPileController2& stock = rig.harness().Get<StockPileController2>("Table/Stock");
    DiscardPileController2& discard = rig.harness().Get<DiscardPileController2>("Table/Discard");
    CardController2& top = rig.Object(rig.state().discardPile.Peek());
    EXPECT_TRUE(stock.deckCard->Pulsate());
    EXPECT_TRUE(top.Pulsate());
    EXPECT_FALSE(discard.highlighter->GetBool("pulsate"));
    // Once the deal has landed nothing moves, and the table idles at the low frame rate.
    EXPECT_EQ(rig.harness().engine().targetFrameRate(), FrameRateManager::instance->lowFrameRate);

    rig.Tap("Table/Stock");
    EXPECT_EQ(rig.harness().engine().targetFrameRate(), FrameRateManager::HIGH_FRAME_RATE);
    rig.Settle();
    EXPECT_EQ(rig.harness().engine().targetFrameRate(), FrameRateManager::instance->lowFrameRate);
    EXPECT_EQ(rig.state().PlayerStates[0]->HandCards.size(), 11u);
    EXPECT_FALSE(stock.deckCard->Pulsate());
    EXPECT_FALSE(top.Pulsate());
    EXPECT_TRUE(discard.highlighter->GetBool("pulsate"));
}

TEST(GameTableTest, ASecondTapOnTheStockDrawsNothingAndUndoKeepsThePosition) {
    TableRig rig(PlainDeal(2).Build());
    rig.Tap("Table/Stock");
    rig.Settle();
    rig.Tap("Table/Stock");
    rig.Settle();
    EXPECT_EQ(rig.state().PlayerStates[0]->HandCards.size(), 11u);
    ASSERT_EQ(rig.table().moveHistory.size(), 2u);

    const Marlix::CardList hand = rig.state().PlayerStates[0]->HandCards;
    rig.table().UndoLastMove();
    EXPECT_EQ(rig.state().PlayerStates[0]->HandCards.size(), 11u);
    EXPECT_TRUE(rig.state().cardDrawn);
    rig.table().UndoLastMove();
    EXPECT_EQ(rig.state().PlayerStates[0]->HandCards.size(), 10u);
    EXPECT_FALSE(rig.state().cardDrawn);
    (void)hand;
}

// The card of an undone draw goes back into the stock: nothing of it stays on the table, and
// the next draw, which deals the same card again, brings it out of the stock.
TEST(GameTableTest, AnUndoneDrawLeavesNoCardBehind) {
    TableRig rig(PlainDeal(2).Build());
    rig.Tap("Table/Stock");
    rig.Settle();
    const Marlix::CardPtr drawn = rig.state().PlayerStates[0]->HandCards.back();
    ASSERT_EQ(rig.table().CardObjects().count(drawn->Id), 1u);
    const std::string name = rig.Object(drawn).gameObject().name();

    rig.table().UndoLastMove();
    rig.Settle();
    EXPECT_EQ(rig.table().CardObjects().count(drawn->Id), 0u);
    EXPECT_EQ(rig.harness().engine().Find(name), nullptr) << name;

    rig.Tap("Table/Stock");
    rig.Settle();
    const Marlix::CardPtr again = rig.state().PlayerStates[0]->HandCards.back();
    EXPECT_EQ(again->Id, drawn->Id);
    ASSERT_EQ(rig.table().CardObjects().count(again->Id), 1u);
    EXPECT_TRUE(rig.Object(again).gameObject().activeInHierarchy());
    EXPECT_FALSE(rig.Object(again).dragDisabled);
}

TEST(GameTableTest, TapsOnThePilesInAComputerTurnAreIgnored) {
    TableRig rig(PlainDeal(2).Build());
    rig.DrawAndDiscard(rig.state().PlayerStates[0]->HandCards[0]);
    ASSERT_TRUE(rig.harness().FramesUntil([&] { return rig.state().currentPlayerIndex == 1; }));
    const size_t points = rig.table().moveHistory.size();
    rig.Tap("Table/Stock");
    rig.Tap("Table/Discard");
    EXPECT_EQ(rig.state().PlayerStates[0]->HandCards.size(), 10u);
    EXPECT_EQ(rig.table().moveHistory.size(), points);
}

TEST(GameTableTest, ATableOpenedOnAComputerTurnPlaysItOn) {
    StateBuilder builder = PlainDeal(3);
    builder.State().currentPlayerIndex = 1;
    TableRig rig(builder.Build());
    rig.Settle(5);
    EXPECT_EQ(rig.state().currentPlayerIndex, 0);
    EXPECT_FALSE(rig.table().AiRunning());
    EXPECT_FALSE(rig.state().cardDrawn);
    EXPECT_TRUE(PreferencesStore::Shared().HasKey("state"));
}

// A saved game read back opens on the local turn with the saved hands, and plays on.
TEST(GameTableTest, AResumedGameStartsOnTheLocalTurn) {
    StateBuilder builder = PlainDeal(3);
    Marlix::ApplicationState::Instance.gameState = builder.Build();
    Marlix::ApplicationState::Instance.SaveState();
    const Marlix::CardList saved = builder.Player(0).HandCards;
    Marlix::ApplicationState::Instance.gameState.reset();
    Marlix::ApplicationState::Instance.LoadState();
    ASSERT_NE(Marlix::ApplicationState::Instance.gameState, nullptr);
    TableRig rig(Marlix::ApplicationState::Instance.gameState);
    const engine::Transform& hand = rig.harness().Get("Table/Seat0/Hand").transform();
    ASSERT_EQ(hand.childCount(), static_cast<int>(saved.size()));
    for (int i = 0; i < hand.childCount(); i++) {
        const CardController2* card =
            hand.GetChild(i)->gameObject().GetComponent<CardController2>();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->Card()->Id, saved[static_cast<size_t>(i)]->Id);
        EXPECT_FALSE(card->ShowBackside());
        EXPECT_FALSE(card->dragDisabled);
    }
    EXPECT_TRUE(rig.harness().Get<StockPileController2>("Table/Stock").deckCard->Pulsate());
    rig.DrawAndDiscard(rig.state().PlayerStates[0]->HandCards[0]);
    rig.Settle(5);
    EXPECT_EQ(rig.state().currentPlayerIndex, 0);
    EXPECT_EQ(rig.state().PlayerStates[0]->HandCards.size(), 10u);
}

TEST(GameTableTest, TheLocalDiscardEndsTheTurnOnceAndTheComputerPlays) {
    StateBuilder builder = PlainDeal(3);
    TableRig rig(builder.Build());
    const Marlix::CardPtr first = rig.state().PlayerStates[0]->HandCards[0];
    const Marlix::CardPtr second = rig.state().PlayerStates[0]->HandCards[1];
    rig.DrawAndDiscard(first);
    ASSERT_EQ(rig.state().discardPile.Peek()->Id, first->Id);
    EXPECT_TRUE(rig.table().LocalTurnEnded());
    EXPECT_TRUE(rig.table().AiRunning());

    // In the routine's first pause seat 0 is still on turn with a card drawn, yet the turn is
    // over: neither the discard pile nor a seat takes a second card.
    ASSERT_EQ(rig.state().currentPlayerIndex, 0);
    DiscardPileController2& discard = rig.harness().Get<DiscardPileController2>("Table/Discard");
    EXPECT_FALSE(discard.CanEnter(rig.Object(second)));
    EXPECT_TRUE(rig.Object(second).dragDisabled);

    rig.Settle(6);
    EXPECT_EQ(rig.state().currentPlayerIndex, 0);
    EXPECT_FALSE(rig.table().LocalTurnEnded());
    EXPECT_FALSE(rig.table().AiRunning());
    EXPECT_TRUE(PreferencesStore::Shared().HasKey("state"));
    // Every computer seat has drawn and discarded: each holds ten cards again, and the last
    // discard is a computer's.
    for (int seat = 1; seat < 3; seat++) {
        EXPECT_EQ(rig.state().PlayerStates[static_cast<size_t>(seat)]->HandCards.size(), 10u);
    }
    EXPECT_FALSE(Marlix::SameCard(rig.state().discardPile.Peek(), first));
    EXPECT_FALSE(rig.Object(second).dragDisabled);
}

TEST(GameTableTest, UndoInTheFirstPauseCancelsTheRoutineAndLaterDoesNothing) {
    TableRig rig(PlainDeal(3).Build());
    const engine::Button& undo = rig.harness().Get<engine::Button>("TableUI/TopBar/Undo");
    EXPECT_FALSE(undo.interactable);
    const Marlix::CardPtr card = rig.state().PlayerStates[0]->HandCards[0];
    rig.DrawAndDiscard(card);
    EXPECT_TRUE(undo.interactable);
    ASSERT_TRUE(rig.table().AiRunning());
    ASSERT_EQ(rig.state().currentPlayerIndex, 0);

    rig.TapUI("TableUI/TopBar/Undo");
    EXPECT_FALSE(rig.table().AiRunning());
    EXPECT_FALSE(rig.table().LocalTurnEnded());
    EXPECT_FALSE(rig.state().cardDrawn);
    EXPECT_EQ(rig.state().PlayerStates[0]->HandCards.size(), 10u);
    EXPECT_EQ(rig.state().discardPile.Count(), 1);
    rig.Settle(4);
    // Nothing plays on: the local player is to draw again.
    EXPECT_EQ(rig.state().currentPlayerIndex, 0);
    EXPECT_FALSE(rig.state().cardDrawn);

    // The same turn again; this time undo comes while a computer player is on turn.
    rig.DrawAndDiscard(card);
    ASSERT_TRUE(rig.harness().FramesUntil([&] { return rig.state().currentPlayerIndex != 0; }));
    EXPECT_FALSE(undo.interactable);
    const size_t points = rig.table().moveHistory.size();
    const int32_t onTurn = rig.state().currentPlayerIndex;
    rig.table().UndoLastMove();
    EXPECT_EQ(rig.table().moveHistory.size(), points);
    EXPECT_EQ(rig.state().currentPlayerIndex, onTurn);
    EXPECT_TRUE(rig.table().AiRunning());
}

// Seat 0 has completed its phase and drawn; one card is left in the hand.
TEST(GameTableTest, GoingOutWithTheLastDiscardShowsTheResultOnceAndStartsNoRoutine) {
    TableRig rig(ReadyToGoOut(3).Build());
    const int32_t lost = PlayerStatisticsController::GamesLost();
    const int32_t won = PlayerStatisticsController::GamesWon();
    rig.DragCard(rig.state().PlayerStates[0]->HandCards[0], "Table/Discard");
    rig.Settle(0.5);
    EXPECT_TRUE(rig.table().DialogShown());
    EXPECT_FALSE(rig.table().AiRunning());
    // The table shows the ended round for a moment: every hand turned up, each seat's points.
    EXPECT_FALSE(Dialog(rig).IsShown());
    EXPECT_FALSE(rig.Object(rig.state().PlayerStates[1]->HandCards[0]).backSide->activeSelf());
    EXPECT_EQ(rig.harness().Get<engine::Text>("Table/Seat1/NameLabel").text,
              rig.state().PlayerStates[1]->Name + " \xC2\xB7 +" +
                  std::to_string(rig.state().PlayerStates[1]->roundPoints.back()));
    rig.Settle(RoundEnd::REVEAL_SECONDS);
    EXPECT_TRUE(Dialog(rig).IsShown());
    EXPECT_EQ(Dialog(rig).Text(), std::string(I18nText::GetI18nString("you_won_the_phase")));
    rig.Settle(3);
    EXPECT_EQ(rig.state().currentPlayerIndex, 0);
    // A second detection neither scores the round again nor shows or counts anything.
    EXPECT_FALSE(rig.table().SynchronizeUI());
    EXPECT_EQ(rig.state().PlayerStates[1]->roundPoints.size(), 1u);
    EXPECT_EQ(PlayerStatisticsController::GamesLost(), lost);
    EXPECT_EQ(PlayerStatisticsController::GamesWon(), won);
    // The saved game is the one at the end of the round.
    EXPECT_TRUE(PreferencesStore::Shared().HasKey("state"));

    // OK moves on to the score summary (there is no interstitial to show first).
    rig.TapUI(Dialog(rig).btOk->gameObject());
    ASSERT_TRUE(rig.harness().FramesUntil([&] {
        return rig.harness().engine().activeScene().name() == screens::GAME_SUMMARY_SCENE;
    }));
}

TEST(GameTableTest, TheGameIsCountedOnceForTheWinner) {
    struct Case {
        int winner;
        int won;
        int lost;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{1, 0, 1}}) {
        SCOPED_TRACE(c.winner);
        StateBuilder builder = PlainDeal(2);
        // The only player on the last phase wins the game by laying it down.
        builder.Phase(c.winner, 9);
        Marlix::PlayerState& winner = builder.Player(c.winner);
        winner.PhaseCompleted = true;
        winner.FirstGroup = builder.Cards({{5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 1}});
        winner.SecondGroup = builder.Cards({{2, 1}, {2, 2}, {2, 3}});
        // The rig starts on empty preferences, so the counters start at 0.
        TableRig rig(builder.Build());
        rig.table().SynchronizeUI();
        rig.table().SynchronizeUI();
        rig.Settle(RoundEnd::REVEAL_SECONDS + 0.5);
        EXPECT_TRUE(Dialog(rig).IsShown());
        EXPECT_EQ(PlayerStatisticsController::GamesWon(), c.won);
        EXPECT_EQ(PlayerStatisticsController::GamesLost(), c.lost);
        std::string expected(
            I18nText::GetI18nString(c.winner == 0 ? "you_won_the_game" : "game_winner"));
        if (c.winner != 0) {
            expected += winner.Name;
        }
        EXPECT_EQ(Dialog(rig).Text(), expected);
    }
}

TEST(GameTableTest, AComputerGoingOutEndsItsRoutine) {
    StateBuilder builder = PlainDeal(2);
    Marlix::PlayerState& computer = builder.Player(1);
    computer.FirstGroup = builder.Cards({{6, 1}, {6, 2}, {6, 3}});
    computer.SecondGroup = builder.Cards({{8, 1}, {8, 2}, {8, 4}});
    computer.PhaseCompleted = true;
    // One card that fits its own set: it draws, hits it and goes out with the discard.
    computer.HandCards = builder.Cards({{6, 4}});
    TableRig rig(builder.Build());
    rig.DrawAndDiscard(rig.state().PlayerStates[0]->HandCards[0]);
    ASSERT_TRUE(rig.harness().FramesUntil([&] { return rig.table().DialogShown(); }, 2000));
    rig.Settle(2);
    EXPECT_FALSE(rig.table().AiRunning());
    EXPECT_EQ(rig.state().PhaseWinner(), rig.state().PlayerStates[1]);
    std::string expected(I18nText::GetI18nString("phase_winner"));
    expected += computer.Name;
    EXPECT_EQ(Dialog(rig).Text(), expected);
    // Undo is refused once the round has ended.
    const size_t points = rig.table().moveHistory.size();
    rig.table().UndoLastMove();
    EXPECT_EQ(rig.table().moveHistory.size(), points);
    EXPECT_EQ(rig.state().PhaseWinner(), rig.state().PlayerStates[1]);
}

// The only finalist lays down the last phase without going out: the game is won then and
// there, and the computer plays no further step behind the result.
TEST(GameTableTest, AGameWonByLayingDownTheLastPhaseStopsTheComputer) {
    StateBuilder builder = PlainDeal(2);
    builder.Phase(1, 9);
    builder.Player(1).HandCards = builder.Cards(
        {{7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 1}, {9, 1}, {9, 2}, {9, 3}, {1, 2}, {3, 4}});
    TableRig rig(builder.Build());
    rig.DrawAndDiscard(rig.state().PlayerStates[0]->HandCards[1]);
    ASSERT_TRUE(rig.harness().FramesUntil([&] { return rig.table().DialogShown(); }, 2000));
    ASSERT_EQ(rig.state().GameWinner(), rig.state().PlayerStates[1]);
    const std::string shown = Marlix::ToSavedText(rig.state());
    rig.Settle(3);
    EXPECT_FALSE(rig.table().AiRunning());
    EXPECT_EQ(rig.state().currentPlayerIndex, 1);
    EXPECT_FALSE(rig.state().cardDisposed);
    EXPECT_EQ(Marlix::ToSavedText(rig.state()), shown) << "nothing moved behind the dialog";
}

// Seat 0 has drawn and holds a skip card; seat 2 already holds one.
StateBuilder WithSkipToGive(bool drawn) {
    StateBuilder builder = PlainDeal(3);
    builder.Player(0).HandCards.push_back(builder.Card(Marlix::Card::SKIP_VALUE));
    builder.Player(2).ActionCard = builder.Card(Marlix::Card::SKIP_VALUE);
    builder.State().cardDrawn = drawn;
    return builder;
}

TEST(GameTableTest, ASkipCardGoesOnlyToAnotherPlayerWithoutOneAfterTheDraw) {
    struct Case {
        bool drawn;
        const char* seat;
        bool accepted;
    };
    const Case cases[] = {
        {false, "Table/Seat1", false},  // before the draw
        {true, "Table/Seat0", false},   // to the local player
        {true, "Table/Seat2", false},   // to a player who holds one
        {true, "Table/Seat1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.seat) + (c.drawn ? " drawn" : " not drawn"));
        TableRig rig(WithSkipToGive(c.drawn).Build());
        const Marlix::CardPtr skip = rig.state().PlayerStates[0]->HandCards.back();
        const size_t hand = rig.state().PlayerStates[0]->HandCards.size();
        rig.DragCard(skip, c.seat);
        rig.Settle(0.1);
        EXPECT_EQ(rig.table().LocalTurnEnded(), c.accepted);
        EXPECT_EQ(rig.state().PlayerStates[0]->HandCards.size(), c.accepted ? hand - 1 : hand);
        if (!c.accepted) {
            continue;
        }
        // A gift is the turn's discard: the discard pile is untouched, an undo point was taken.
        EXPECT_TRUE(Marlix::SameCard(rig.state().PlayerStates[1]->ActionCard, skip));
        EXPECT_EQ(rig.state().discardPile.Count(), 1);
        EXPECT_EQ(rig.table().moveHistory.size(), 1u);
        // It lies on the receiver's skip panel until the turn it costs has been served, then on
        // the pile of served skips.
        EXPECT_EQ(rig.Object(skip).transform().parent(),
                  &rig.harness().Get("Table/Seat1/SkipCard").transform());
        rig.Settle(8);
        ASSERT_EQ(rig.state().currentPlayerIndex, 0);
        EXPECT_EQ(rig.state().PlayerStates[1]->ActionCard, nullptr);
        EXPECT_EQ(rig.Object(skip).transform().parent(),
                  &rig.harness().Get("Table/ServedSkips").transform());
        EXPECT_TRUE(rig.Object(skip).dragDisabled);
        // Seat 1 lost its turn: it neither drew nor discarded.
        EXPECT_EQ(rig.state().PlayerStates[1]->HandCards.size(), 10u);
    }
}

// A tap or a drop the rules refuse says why, near where it happened; the note goes by itself.
TEST(GameTableTest, ARefusedMoveSaysWhy) {
    TableRig rig(PlainDeal(3).Build());
    const Marlix::CardPtr card = rig.state().PlayerStates[0]->HandCards[0];
    rig.DragCard(card, "Table/Discard");
    rig.Settle(0.3);
    EXPECT_EQ(rig.harness().Get<engine::Text>("Table/Note/Text").text, "Draw a card first.");
    rig.Tap("Table/Stock");
    rig.Settle(0.3);
    rig.Tap("Table/Stock");
    rig.Settle(0.3);
    EXPECT_EQ(rig.harness().Get<engine::Text>("Table/Note/Text").text,
              "You have drawn this turn already.");
    rig.Settle(TableNote::SHOW_SECONDS + TableNote::FADE_SECONDS + 0.5);
    EXPECT_FALSE(Active(rig, "Table/Note"));
}

// While a card is dragged the places that take it light up, and only those.
TEST(GameTableTest, ADraggedCardLightsThePlacesThatTakeIt) {
    TableRig rig(WithSkipToGive(true).Build());
    const Marlix::CardPtr skip = rig.state().PlayerStates[0]->HandCards.back();
    const engine::Vector2 from = TableRig::Position(rig.Object(skip));
    rig.harness().PointerDown(from);
    rig.harness().PointerMove(from + engine::Vector2{0, 20});
    rig.harness().PointerMove(from + engine::Vector2{0, 40});
    const DropMarks& marks = rig.harness().Get<DropMarks>("Table/DropMarks");
    // Seat 2 holds a skip already and seat 0 is the giver's own: only seat 1 takes it.
    ASSERT_EQ(marks.Marked().size(), 1u);
    const engine::Bounds seat1 = rig.harness().Get<engine::BoxCollider2D>("Table/Seat1").bounds();
    EXPECT_NEAR(marks.Marked()[0].center().x, seat1.center.x, 0.01f);
    EXPECT_NEAR(marks.Marked()[0].center().y, seat1.center.y, 0.01f);
    rig.harness().PointerUp(from + engine::Vector2{0, 40});
    rig.Settle(0.3);
    EXPECT_TRUE(marks.Marked().empty());
}

// While the computer plays, the top bar says what each player just did.
TEST(GameTableTest, TheTopBarSaysWhatTheComputerDid) {
    TableRig rig(PlainDeal(2).Build());
    const engine::Text& line = rig.harness().Get<engine::Text>("TableUI/TopBar/MoveLine");
    EXPECT_EQ(line.text, "");
    rig.DrawAndDiscard(rig.state().PlayerStates[0]->HandCards[0]);
    rig.Settle(6);
    ASSERT_EQ(rig.state().currentPlayerIndex, 0);
    // The computer's last move of its turn is its discard.
    const std::string name = rig.state().PlayerStates[1]->Name;
    const std::string top = rig.state().discardPile.Peek()->StringValue();
    EXPECT_EQ(line.text, name + " discards " + top);
}

// A double click on a hand card discards it once a card is drawn; before, the table says why.
TEST(GameTableTest, ADoubleClickDiscardsAHandCard) {
    TableRig rig(PlainDeal(3).Build());
    const Marlix::CardPtr card = rig.state().PlayerStates[0]->HandCards[2];
    const auto doubleClick = [&rig, &card] {
        const Vector2 at = TableRig::Position(rig.Object(card)) + Vector2{-20, 0};
        rig.harness().Tap(at);
        rig.harness().Tap(at);
        rig.Settle(0.2);
    };
    doubleClick();
    EXPECT_EQ(rig.harness().Get<engine::Text>("Table/Note/Text").text, "Draw a card first.");
    EXPECT_EQ(rig.state().discardPile.Count(), 1);
    rig.Tap("Table/Stock");
    rig.Settle(0.6);
    doubleClick();
    EXPECT_TRUE(Marlix::SameCard(rig.state().discardPile.Peek(), card));
    EXPECT_TRUE(rig.table().LocalTurnEnded());
}

// Ctrl+Z undoes and S sorts, as the top bar's buttons do.
TEST(GameTableTest, TheKeyboardUndoesAndSorts) {
    TableRig rig(PlainDeal(2).Build());
    rig.Tap("Table/Stock");
    rig.Settle(0.6);
    ASSERT_EQ(rig.state().PlayerStates[0]->HandCards.size(), 11u);
    rig.harness().PressKey(engine::KeyCode::Undo);
    rig.Settle(0.3);
    EXPECT_EQ(rig.state().PlayerStates[0]->HandCards.size(), 10u);
    EXPECT_FALSE(rig.state().cardDrawn);
    rig.harness().PressKey(engine::KeyCode::S);
    rig.Settle(0.3);
    std::vector<int32_t> values;
    for (const Marlix::CardPtr& card : rig.state().PlayerStates[0]->HandCards) {
        values.push_back(card->Value);
    }
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
}

// A whole turn by keyboard: Tab to the stock and draw, Tab round to the hand, pick the third
// card, put it back with Escape, pick it again and drop it on the discard pile.
TEST(GameTableTest, AWholeTurnByKeyboard) {
    TableRig rig(PlainDeal(3).Build());
    const TableKeyboard& keyboard = rig.harness().Get<TableKeyboard>("TableUI");
    const auto focusOn = [&](TableKeyboard::Place place) {
        for (int press = 0; press < 40; press++) {
            if (keyboard.FocusedArea() >= 0 &&
                keyboard.areas[static_cast<size_t>(keyboard.FocusedArea())].place == place) {
                return true;
            }
            rig.harness().PressKey(engine::KeyCode::Tab);
            rig.Settle(0.05);
        }
        return false;
    };
    ASSERT_TRUE(focusOn(TableKeyboard::Place::Stock));
    rig.harness().PressKey(engine::KeyCode::Return);
    rig.Settle(0.6);
    ASSERT_EQ(rig.state().PlayerStates[0]->HandCards.size(), 11u);
    // Round through the other places and the top bar back to the hand.
    ASSERT_TRUE(focusOn(TableKeyboard::Place::Discard));
    ASSERT_TRUE(focusOn(TableKeyboard::Place::Hand));
    rig.harness().PressKey(engine::KeyCode::Right);
    rig.harness().PressKey(engine::KeyCode::Right);
    EXPECT_EQ(keyboard.FocusedCard(), 2);
    const Marlix::CardPtr card = rig.state().PlayerStates[0]->HandCards[2];
    rig.harness().PressKey(engine::KeyCode::Space);
    ASSERT_NE(keyboard.Picked(), nullptr);
    EXPECT_TRUE(Marlix::SameCard(keyboard.Picked()->Card(), card));
    rig.harness().PressKey(engine::KeyCode::Escape);
    EXPECT_EQ(keyboard.Picked(), nullptr);
    EXPECT_FALSE(Dialog(rig).IsShown());  // Escape put the card back; it asked nothing
    rig.harness().PressKey(engine::KeyCode::Space);
    ASSERT_TRUE(focusOn(TableKeyboard::Place::Discard));
    rig.harness().PressKey(engine::KeyCode::Return);
    EXPECT_TRUE(Marlix::SameCard(rig.state().discardPile.Peek(), card));
    EXPECT_TRUE(rig.table().LocalTurnEnded() || rig.table().AiRunning());
}

// The sort button orders the hand by value, then by colour, in turn.
TEST(GameTableTest, TheSortButtonOrdersTheHand) {
    TableRig rig(PlainDeal(2).Build());
    const auto values = [&rig] {
        std::vector<int32_t> seen;
        for (const Marlix::CardPtr& card : rig.state().PlayerStates[0]->HandCards) {
            seen.push_back(card->color * 100 + card->Value);
        }
        return seen;
    };
    rig.TapUI("TableUI/TopBar/Sort");
    rig.Settle(0.6);
    std::vector<int32_t> byValue;
    for (const Marlix::CardPtr& card : rig.state().PlayerStates[0]->HandCards) {
        byValue.push_back(card->Value);
    }
    EXPECT_TRUE(std::is_sorted(byValue.begin(), byValue.end()));
    rig.TapUI("TableUI/TopBar/Sort");
    rig.Settle(0.6);
    const std::vector<int32_t> byColour = values();
    EXPECT_TRUE(std::is_sorted(byColour.begin(), byColour.end()));
    // The cards on the table follow the model's order.
    const Marlix::CardList& hand = rig.state().PlayerStates[0]->HandCards;
    for (size_t i = 1; i < hand.size(); i++) {
        EXPECT_LT(TableRig::Position(rig.Object(hand[i - 1])).x,
                  TableRig::Position(rig.Object(hand[i])).x);
    }
}

TEST(GameTableTest, SkipAndJokerCannotBeDiscarded) {
    StateBuilder builder = PlainDeal(2);
    builder.Player(0).HandCards.push_back(builder.Card(Marlix::Card::SKIP_VALUE));
    builder.Player(0).HandCards.push_back(builder.Card(Marlix::Card::JOCKER_VALUE));
    builder.State().cardDrawn = true;
    TableRig rig(builder.Build());
    for (int back = 1; back <= 2; back++) {
        SCOPED_TRACE(back);
        const Marlix::CardList& hand = rig.state().PlayerStates[0]->HandCards;
        const Marlix::CardPtr card = hand[hand.size() - static_cast<size_t>(back)];
        rig.DragCard(card, "Table/Discard");
        rig.Settle(0.6);
        EXPECT_FALSE(rig.table().LocalTurnEnded());
        EXPECT_EQ(rig.state().discardPile.Count(), 1);
        EXPECT_EQ(rig.state().PlayerStates[0]->HandCards.size(), 12u);
        // The card flies back, and the table says why.
        EXPECT_EQ(rig.harness().Get<engine::Text>("Table/Note/Text").text,
                  "Only number cards go on the discard pile.");
    }
}

TEST(GameTableTest, CollectingBothGroupsOffersTheConfirmationAndConfirmingFreezesThem) {
    StateBuilder builder = PlainDeal(2);
    // Phase 1 is two sets of three.
    builder.Player(0).HandCards =
        builder.Cards({{3, 1}, {3, 2}, {3, 3}, {8, 1}, {8, 2}, {0, 5}, {12, 4}, {1, 2}});
    TableRig rig(builder.Build());
    engine::Animator& panel = *rig.table().players[0]->phaseCompleteDialog;
    EXPECT_TRUE(panel.GetBool("hidden"));
    Marlix::PlayerState& local = *rig.state().PlayerStates[0];
    const Marlix::CardList hand = local.HandCards;
    // Before the draw, any card but a skip may go into either group, valid or not.
    for (size_t i = 0; i < 3; i++) {
        rig.DragCard(hand[i], "Table/Seat0/FirstGoal");
        rig.Settle(0.6);
    }
    for (size_t i = 3; i < 6; i++) {
        rig.DragCard(hand[i], "Table/Seat0/SecondGoal");
        rig.Settle(0.6);
    }
    ASSERT_EQ(local.FirstGroup.size(), 3u);
    ASSERT_EQ(local.SecondGroup.size(), 3u);
    EXPECT_FALSE(panel.GetBool("hidden"));
    EXPECT_FALSE(Active(rig, "Table/Seat0/Completed"));
    // The goals stay readable in front of the collected cards.
    EXPECT_TRUE(Active(rig, "Table/Seat0/FirstGoal/LabelTag"));
    // A card taken back to the hand hides the offer again; putting it back shows it.
    rig.DragCard(local.SecondGroup[0], "Table/Seat0/Hand");
    rig.Settle(0.6);
    EXPECT_EQ(local.SecondGroup.size(), 2u);
    EXPECT_TRUE(panel.GetBool("hidden"));
    rig.DragCard(hand[3], "Table/Seat0/SecondGoal");
    rig.Settle(0.6);
    ASSERT_FALSE(panel.GetBool("hidden"));

    rig.TapUI("Table/ConfirmPhase/Confirm");
    rig.Settle(0.6);
    EXPECT_TRUE(local.PhaseCompleted);
    EXPECT_TRUE(panel.GetBool("hidden"));
    EXPECT_TRUE(Active(rig, "Table/Seat0/Completed"));
    EXPECT_FALSE(Active(rig, "Table/Seat0/FirstGoal/LabelTag"));
    // The joker took the set's value, and the laid groups no longer move.
    EXPECT_EQ(local.SecondGroup.back()->Value, 8);
    EXPECT_EQ(rig.Object(local.SecondGroup.back()).centerText->text, "8");
    EXPECT_TRUE(rig.Object(local.FirstGroup[0]).dragDisabled);
}

// The button's handler is what a tap on it runs, also while its panel fades out and in the
// computer routine's first pause; both times it must lay nothing down.
TEST(GameTableTest, TheConfirmButtonRefusesRowsThatMissTheGoalAndAnEndedTurn) {
    StateBuilder builder = PlainDeal(2);
    builder.Player(0).HandCards =
        builder.Cards({{3, 1}, {3, 2}, {3, 3}, {8, 1}, {8, 2}, {8, 3}, {12, 4}, {1, 2}});
    TableRig rig(builder.Build());
    PlayerController2& seat = *rig.table().players[0];
    Marlix::PlayerState& local = *rig.state().PlayerStates[0];
    const Marlix::CardList hand = local.HandCards;
    for (size_t i = 0; i < 6; i++) {
        rig.DragCard(hand[i], i < 3 ? "Table/Seat0/FirstGoal" : "Table/Seat0/SecondGoal");
        rig.Settle(0.6);
    }
    ASSERT_EQ(local.SecondGroup.size(), 3u);
    rig.DragCard(local.SecondGroup[0], "Table/Seat0/Hand");
    rig.Settle(0.6);
    ASSERT_EQ(local.SecondGroup.size(), 2u);

    seat.PhaseCompleteConfirmed();
    EXPECT_FALSE(local.PhaseCompleted);
    EXPECT_EQ(rig.table().LocalRefusal(Marlix::Move::ConfirmPhase()),
              Marlix::MoveRefusal::GoalNotReached);

    rig.DragCard(hand[3], "Table/Seat0/SecondGoal");
    rig.Settle(0.6);
    ASSERT_EQ(rig.table().LocalRefusal(Marlix::Move::ConfirmPhase()), Marlix::MoveRefusal::None);
    rig.DrawAndDiscard(local.HandCards.back());
    ASSERT_TRUE(rig.table().LocalTurnEnded());
    seat.PhaseCompleteConfirmed();
    EXPECT_FALSE(local.PhaseCompleted);
    EXPECT_EQ(rig.table().LocalRefusal(Marlix::Move::ConfirmPhase()),
              Marlix::MoveRefusal::TurnOver);
    rig.Settle(4);
    EXPECT_FALSE(local.PhaseCompleted);
    EXPECT_EQ(local.FirstGroup.size() + local.SecondGroup.size(), 6u);
}

TEST(GameTableTest, AHitLandsOnTheSideOfTheGroupItIsDroppedOn) {
    struct Case {
        const char* name;
        float side;  // -1 left end of the row, +1 right end
        int32_t value;
        bool expectFront;
    };
    // The computer's run 4..7: a joker fits both ends, a 3 only the front, an 8 only the end.
    const Case cases[] = {
        {"joker left", -1, 0, true},
        {"joker right", 1, 0, false},
        {"three right", 1, 3, true},
        {"eight left", -1, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StateBuilder builder = PlainDeal(2);
        builder.Phase(0, 2).Phase(1, 2);  // two runs of four
        Marlix::PlayerState& local = builder.Player(0);
        local.FirstGroup = builder.Cards({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
        local.SecondGroup = builder.Cards({{8, 1}, {9, 2}, {10, 3}, {11, 4}});
        local.PhaseCompleted = true;
        local.HandCards = builder.Cards({{c.value, 2}, {12, 1}});
        Marlix::PlayerState& computer = builder.Player(1);
        computer.FirstGroup = builder.Cards({{4, 1}, {5, 2}, {6, 3}, {7, 4}});
        computer.SecondGroup = builder.Cards({{6, 1}, {7, 2}, {8, 3}, {9, 4}});
        computer.PhaseCompleted = true;
        builder.State().cardDrawn = true;
        TableRig rig(builder.Build());
        const Marlix::CardPtr card = rig.state().PlayerStates[0]->HandCards[0];
        const engine::Transform& row = rig.harness().Get("Table/Seat1/FirstGoal").transform();
        const Vector2 centre = rig.Position("Table/Seat1/FirstGoal");
        const float reach = row.rectSize().x * 0.35f;
        rig.DragCard(card, Vector2{centre.x + c.side * reach, centre.y});
        rig.Settle(0.6);
        const Marlix::CardList& group = rig.state().PlayerStates[1]->FirstGroup;
        ASSERT_EQ(group.size(), 5u);
        EXPECT_TRUE(Marlix::SameCard(c.expectFront ? group.front() : group.back(), card));
    }
}

TEST(GameTableTest, HitsWaitForTheLocalPlayersOwnPhase) {
    StateBuilder builder = PlainDeal(2);
    Marlix::PlayerState& computer = builder.Player(1);
    computer.FirstGroup = builder.Cards({{6, 1}, {6, 2}, {6, 3}});
    computer.SecondGroup = builder.Cards({{8, 1}, {8, 2}, {8, 4}});
    computer.PhaseCompleted = true;
    builder.Player(0).HandCards.push_back(builder.Card(6, 4));
    builder.State().cardDrawn = true;
    TableRig rig(builder.Build());
    const Marlix::CardPtr six = rig.state().PlayerStates[0]->HandCards.back();
    rig.DragCard(six, "Table/Seat1/FirstGoal");
    rig.Settle(0.6);
    EXPECT_EQ(rig.state().PlayerStates[1]->FirstGroup.size(), 3u);
    EXPECT_TRUE(Marlix::ListContains(rig.state().PlayerStates[0]->HandCards.Cards(), six));
}

TEST(GameTableTest, DroppingOnTheHandsEndsReordersIt) {
    for (const bool toLeft : {true, false}) {
        SCOPED_TRACE(toLeft ? "left" : "right");
        TableRig rig(PlainDeal(2).Build());
        const Marlix::CardList& hand = rig.state().PlayerStates[0]->HandCards;
        const Marlix::CardPtr card = hand[4];
        const engine::Transform& row = rig.harness().Get("Table/Seat0/Hand").transform();
        const Vector2 centre = rig.Position("Table/Seat0/Hand");
        const float end = row.rectSize().x * 0.49f;
        rig.DragCard(card, Vector2{centre.x + (toLeft ? -end : end), centre.y});
        rig.Settle(0.6);
        ASSERT_EQ(hand.size(), 10u);
        EXPECT_TRUE(Marlix::SameCard(toLeft ? hand.front() : hand.back(), card));
    }
}

TEST(GameTableTest, TheBackKeyAsksBeforeLeavingForTheMenu) {
    TableRig rig(PlainDeal(2).Build());
    rig.harness().PressBack();
    rig.Settle(0.5);
    ASSERT_TRUE(Dialog(rig).IsShown());
    EXPECT_EQ(Dialog(rig).Text(), std::string(I18nText::GetI18nString("exit_game")));
    // The open dialog takes the next back key: it cancels and the table stays.
    rig.harness().PressBack();
    rig.Settle(0.5);
    EXPECT_FALSE(Dialog(rig).IsShown());
    rig.TapUI("TableUI/TopBar/Menu");
    rig.Settle(0.5);
    ASSERT_TRUE(Dialog(rig).IsShown());
    rig.TapUI(Dialog(rig).btOk->gameObject());
    ASSERT_TRUE(rig.harness().FramesUntil(
        [&] { return rig.harness().engine().activeScene().name() == screens::MAIN_MENU_SCENE; }));
}

TEST(GameTableTest, ANewWindowShapeRefitsTheTable) {
    TableRig rig(PlainDeal(4).Build());
    rig.harness().backend().Resize(720, 1280);
    rig.harness().Frames(2);
    const TableFitter& fitter = rig.harness().Get<TableFitter>("Table");
    ASSERT_FALSE(fitter.Geometry().landscape);
    // Without animation, every hand card lies inside its seat's hand rectangle at once.
    for (int seat = 0; seat < 4; seat++) {
        SCOPED_TRACE(seat);
        const engine::Rect hand = fitter.Geometry().seats[static_cast<size_t>(seat)].hand;
        for (const Marlix::CardPtr& card :
             rig.state().PlayerStates[static_cast<size_t>(seat)]->HandCards) {
            const Vector2 p = TableRig::Position(rig.Object(card));
            EXPECT_TRUE(hand.Contains(p)) << p.x << "," << p.y;
        }
    }
}

// A table refitted to a new window shape looks as one built for it: every piece of a seat's
// look (its plate, the slots of its rows, its labels) lies inside the seat, whatever shape the
// window had before.
TEST(GameTableTest, ARefitLeavesNoPieceOfTheOldLayoutBehind) {
    const std::pair<int, int> shapes[] = {{900, 700}, {500, 700}, {720, 1280}, {1600, 700}};
    for (const auto& [width, height] : shapes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        TableRig rig(PlainDeal(4).Build());
        rig.harness().backend().Resize(width, height);
        rig.harness().Frames(3);
        const TableFitter& fitter = rig.harness().Get<TableFitter>("Table");
        for (int seat = 0; seat < 4; seat++) {
            SCOPED_TRACE(seat);
            const engine::Rect area = fitter.Geometry().seats[static_cast<size_t>(seat)].seat;
            const engine::GameObject& seatObject =
                rig.harness().Get("Table/Seat" + std::to_string(seat));
            for (const engine::SpriteRenderer* sprite :
                 seatObject.GetComponentsInChildren<engine::SpriteRenderer>()) {
                // Cards fly across seats, and the glow of the seat on turn is a halo around it.
                if (sprite->gameObject().GetComponentInParent<CardController2>() != nullptr ||
                    sprite->gameObject().name() == "Glow") {
                    continue;
                }
                const engine::Bounds bounds = sprite->bounds();
                const float slack = 1.0f;
                EXPECT_TRUE(bounds.min().x >= area.xMin() - slack &&
                            bounds.max().x <= area.xMax() + slack &&
                            bounds.min().y >= area.yMin() - slack &&
                            bounds.max().y <= area.yMax() + slack)
                    << sprite->gameObject().name() << " under "
                    << sprite->transform().parent()->gameObject().name() << " spans "
                    << bounds.min().x << ".." << bounds.max().x << " x " << bounds.min().y << ".."
                    << bounds.max().y << ", the seat " << area.xMin() << ".." << area.xMax()
                    << " x " << area.yMin() << ".." << area.yMax();
            }
        }
    }
}

// Whatever the order of moves, jokers granted at any time and undos, the table is never left
// with a computer player on turn and no routine to play it, and no undo point holds a state
// in which seat 0 could not move.
TEST(GameTableTest, UndoNeverStrandsAComputerTurn) {
    for (const int32_t seed : {3, 11, 29}) {
        SCOPED_TRACE(seed);
        TableRig rig(StateBuilder(3, seed).Build(), 1280, 720, 0.05f);
        std::mt19937 random(static_cast<uint32_t>(seed));
        const auto check = [&rig] {
            const Marlix::GameState& state = rig.state();
            if (!rig.table().DialogShown() && state.currentPlayerIndex != 0) {
                ASSERT_TRUE(rig.table().AiRunning());
            }
            for (const Marlix::GameStatePtr& point : rig.table().moveHistory) {
                ASSERT_EQ(point->currentPlayerIndex, 0);
                ASSERT_FALSE(point->cardDisposed);
            }
        };
        for (int step = 0; step < 250 && rig.turns < 8 && !rig.table().DialogShown(); step++) {
            const auto roll = random() % 10;
            if (roll == 0) {
                rig.table().GiveJockerToPlayer();
            } else if (roll == 1) {
                rig.table().UndoLastMove();
            } else {
                rig.PlayLocalMove();
            }
            check();
            for (int frame = 0; frame < static_cast<int>(random() % 8); frame++) {
                rig.harness().Frames(1);
                check();
            }
        }
        EXPECT_GT(rig.turns, 3);
    }
}

// Whole rounds: the table plays a round to its end, the result leads to the score summary,
// whose play button opens the next round on a fresh table with seat 0 on turn.
TEST(GameTableTest, RoundsFollowEachOtherThroughTheSummary) {
    for (const int32_t seed : {5, 17}) {
        SCOPED_TRACE(seed);
        TableRig rig(StateBuilder(3, seed).Build(), 1280, 720, 0.05f);
        rig.harness().Register(std::string(screens::GAME_SUMMARY_SCENE), screens::BuildGameSummary);
        const auto expectFreshRound = [&rig](int32_t round) {
            ASSERT_EQ(rig.state().currentRound, round);
            ASSERT_EQ(rig.state().currentPlayerIndex, 0);
            EXPECT_FALSE(rig.table().DialogShown());
            for (const Marlix::PlayerStatePtr& player : rig.state().PlayerStates) {
                EXPECT_EQ(player->HandCards.size(), 10u);
                EXPECT_FALSE(player->PhaseCompleted);
            }
            EXPECT_EQ(rig.harness().Get("Table/Seat0/Hand").transform().childCount(), 10);
        };
        expectFreshRound(0);
        {
            ASSERT_TRUE(rig.harness().FramesUntil(
                [&] {
                    rig.PlayLocalMove();
                    return rig.table().DialogShown();
                },
                20000))
                << "turns " << rig.turns << " on turn " << rig.state().currentPlayerIndex
                << " drawn " << rig.state().cardDrawn << " disposed " << rig.state().cardDisposed
                << " ai " << rig.table().AiRunning() << " ended " << rig.table().LocalTurnEnded()
                << " move " << Marlix::LocalMoveName(Marlix::NextLocalMove(rig.state()).kind);
            ASSERT_NE(rig.state().PhaseWinner(), nullptr);
            rig.Settle(RoundEnd::REVEAL_SECONDS + 1);
            rig.TapUI(Dialog(rig).btOk->gameObject());
            ASSERT_TRUE(rig.harness().FramesUntil([&] {
                return rig.harness().engine().activeScene().name() == screens::GAME_SUMMARY_SCENE;
            }));
            rig.Settle(1);
            rig.TapUI("Play");
            ASSERT_TRUE(rig.harness().FramesUntil([&] {
                return rig.harness().engine().activeScene().name() == screens::GAME_SCENE &&
                       GameController2::Instance != nullptr;
            }));
            rig.Settle(1.5);
        }
        expectFreshRound(1);
    }
}

}  // namespace
}  // namespace vorra::table::test
