// The table's advertisements over a scripted ad network and remote configuration: the
// interstitials it prefetches when it opens, the one between the result and the summary (the
// summary waits for it to close), and the rewarded video that gives one joker when it pays out
// and none when it is closed early.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ads/ad_mediator.h"
#include "lib/engine/dispatcher.h"
#include "platform/engine/widgets.h"
#include "screens/dialogs/ok_dialog_controlller.h"
#include "tests/ads/fake_ads.h"
#include "tests/support/data_folder_environment.h"
#include "tests/table/table_ads_rig.h"
#include "tests/table/table_rig.h"

namespace vorra::table::test {
namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new vorra::test::DataFolderEnvironment("vorra-table-ads"));

using kiv::AdMediator::AdMediator;

bool OnSummary(TableRig& rig) {
    return rig.harness().engine().activeScene().name() == screens::GAME_SUMMARY_SCENE;
}

TEST(TableAdsTest, TheSummaryWaitsForTheInterstitialAfterTheResultToClose) {
    TableAds table(ReadyToGoOut(3).Build());
    TableRig& rig = *table.rig;
    // Opened on phases below 9: the round's interstitial is fetched, not the game's.
    const auto round = table.Interstitial("round-unit");
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->loads, 1);
    EXPECT_TRUE(round->loaded);
    EXPECT_EQ(table.Interstitial("game-unit")->loads, 0);

    rig.DragCard(rig.state().PlayerStates[0]->HandCards[0], "Table/Discard");
    rig.Settle(RoundEnd::REVEAL_SECONDS + 0.5);
    OkDialogControlller& dialog = *rig.table().okDialog;
    ASSERT_TRUE(dialog.IsShown());
    rig.TapUI(dialog.btOk->gameObject());
    rig.Settle(1);
    EXPECT_EQ(round->shows, 1);
    EXPECT_FALSE(OnSummary(rig));

    round->Close();
    table.Settle();
    ASSERT_TRUE(rig.harness().FramesUntil([&] { return OnSummary(rig); }));
}

TEST(TableAdsTest, ARewardedVideoGivesOneJokerWhenItPaysOutAndNoneWhenClosedEarly) {
    struct Case {
        const char* what;
        std::vector<vorra::test::FakeRewardedVideo::Event> events;
        size_t jokers;
    };
    using Event = vorra::test::FakeRewardedVideo::Event;
    const Case cases[] = {
        {"played to the end", {Event::Rewarded, Event::Completed, Event::Closed}, 1},
        {"closed early", {Event::Closed}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableAds table(PlainDeal(3).Build());
        AdMediator::FetchAsyncRewardedVideo(0);
        table.Settle();
        ASSERT_TRUE(AdMediator::IsRewardedVideoLoaded(0));
        const size_t before = table.Jokers();

        table.rig->table().ShowRewardedVideoDialog();
        table.rig->Settle(0.5);
        table.rig->TapUI(table.rig->table().okDialog->btOk->gameObject());
        table.rig->Settle(0.5);
        ASSERT_EQ(table.ads->rewarded.shows, 1);
        for (const Event event : c.events) {
            table.ads->rewarded.Raise(event);
        }
        table.Settle();
        table.rig->Settle(0.5);
        EXPECT_EQ(table.Jokers(), before + c.jokers);
    }
}

}  // namespace
}  // namespace vorra::table::test
