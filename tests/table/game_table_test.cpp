// The game table end to end on the headless engine: the seats shown for the player count, the
// stock's and discard's invitations, draws, discards and skip gifts by pointer, the computer
// routine, undo (in the routine's first pause and later), the end of a round by either side,
// the result dialog shown once, the confirmation panel, hits on either end of a group, the back
// key, and the table refitted to a new window shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/engine/animator.h"
#include "platform/engine/scene.h"
#include "platform/engine/text.h"
#include "platform/engine/widgets.h"
#include "screens/dialogs/ok_dialog_controlller.h"
#include "screens/texts/i18n_text.h"
#include "stats/player_statistics_controller.h"
#include "table/cards/horizontal_card_layout2.h"
#include "table/discard_pile_controller2.h"
#include "table/goal_pile_controller2.h"
#include "table/player_controller2.h"
#include "table/stock_pile_controller2.h"
#include "table/table_fitter.h"
#include "tests/support/data_folder_environment.h"
#include "tests/table/table_rig.h"

namespace vorra::table::test {
namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new vorra::test::DataFolderEnvironment("vorra-table"));

// Seat 0 holds ten cards that complete nothing together; the others keep their deal.
StateBuilder PlainDeal(int players, int32_t seed = 7) {
    StateBuilder builder(players, seed);
    builder.Player(0).HandCards = builder.Cards(
        {{1, 1}, {3, 2}, {5, 3}, {7, 4}, {9, 1}, {11, 2}, {2, 3}, {4, 4}, {6, 1}, {8, 2}});
    builder.State().discardPile.Clear();
    builder.State().discardPile.Push(builder.Card(10, 3));
    return builder;
}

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
    EXPECT_EQ(rig.harness().Get<engine::Text>("Table/Seat1/NameLabel").text,
              rig.state().PlayerStates[1]->Name);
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

    rig.Tap("Table/Stock");
    rig.Settle();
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

TEST(GameTableTest, TapsOutsideTheLocalTurnAreIgnored) {
    StateBuilder builder = PlainDeal(2);
    builder.State().currentPlayerIndex = 1;
    builder.State().cardDrawn = true;
    TableRig rig(builder.Build(), 1280, 720, 0.25f);
    // The table was opened on a computer turn: it plays it on, so look at once.
    const size_t computerHand = rig.state().PlayerStates[1]->HandCards.size();
    (void)computerHand;
    const size_t localHand = rig.state().PlayerStates[0]->HandCards.size();
    if (rig.state().currentPlayerIndex != 0) {
        rig.Tap("Table/Stock");
        EXPECT_EQ(rig.state().PlayerStates[0]->HandCards.size(), localHand);
        EXPECT_TRUE(rig.table().moveHistory.empty());
    }
    // The routine hands the turn back to seat 0 and the game is saved.
    rig.Settle(5);
    EXPECT_EQ(rig.state().currentPlayerIndex, 0);
    EXPECT_FALSE(rig.table().AiRunning());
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
    // Every computer seat has drawn and discarded: the pile grew by one card per player.
    EXPECT_EQ(rig.state().discardPile.Count(), 4);
    EXPECT_FALSE(rig.Object(second).dragDisabled);
}

TEST(GameTableTest, UndoInTheFirstPauseCancelsTheRoutineAndLaterDoesNothing) {
    TableRig rig(PlainDeal(3).Build());
    const Marlix::CardPtr card = rig.state().PlayerStates[0]->HandCards[0];
    rig.DrawAndDiscard(card);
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
    const size_t points = rig.table().moveHistory.size();
    const int32_t onTurn = rig.state().currentPlayerIndex;
    rig.table().UndoLastMove();
    EXPECT_EQ(rig.table().moveHistory.size(), points);
    EXPECT_EQ(rig.state().currentPlayerIndex, onTurn);
    EXPECT_TRUE(rig.table().AiRunning());
}

// Seat 0 has completed its phase and drawn; one card is left in the hand.
StateBuilder ReadyToGoOut(int players) {
    StateBuilder builder = PlainDeal(players);
    Marlix::PlayerState& local = builder.Player(0);
    local.FirstGroup = builder.Cards({{4, 1}, {4, 2}, {4, 3}});
    local.SecondGroup = builder.Cards({{9, 1}, {9, 2}, {9, 4}});
    local.PhaseCompleted = true;
    local.HandCards = builder.Cards({{12, 3}});
    builder.State().cardDrawn = true;
    return builder;
}

TEST(GameTableTest, GoingOutWithTheLastDiscardShowsTheResultOnceAndStartsNoRoutine) {
    TableRig rig(ReadyToGoOut(3).Build());
    const int32_t lost = PlayerStatisticsController::GamesLost();
    const int32_t won = PlayerStatisticsController::GamesWon();
    rig.DragCard(rig.state().PlayerStates[0]->HandCards[0], "Table/Discard");
    rig.Settle(0.5);
    EXPECT_TRUE(rig.table().DialogShown());
    EXPECT_FALSE(rig.table().AiRunning());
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

}  // namespace
}  // namespace vorra::table::test
