// The joker button and the pack panel on the table, over the game's sandbox store on a scripted
// server: a joker from the inventory, the panel when none is owned, the video when the store is
// down, nothing when neither; and a purchase stopped at any of its steps arrives once after a
// restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/text.h"
#include "platform/engine/visibility.h"
#include "platform/services/store/purchasing.h"
#include "screens/dialogs/ok_dialog_controlller.h"
#include "stats/iap_manager.h"
#include "stats/player_statistics_controller.h"
#include "table/get_joker_button_controller.h"
#include "table/joker_dialog_controller.h"
#include "tests/prefs/temp_folder.h"
#include "tests/store/fake_store_backend.h"
#include "tests/table/table_ads_rig.h"
#include "tests/table/table_rig.h"

namespace vorra::table::test {
namespace {

using services::store::PurchaseService;
using vorra::test::FakeStoreServer;
using vorra::test::ScriptedSheets;

// The last name in the path is the product id, and two tests buy through it, so it has to match
// the scene's object names.
const std::string kBuyThirty = "JokerCanvas/JokerDialog/Column/Packs/Pack2/Buy/jokers_30";

// One run of the game for the jokers: the inventory in its file, the store on the server (none
// when `store` is false), the joker manager started.
class JokerRun {
  public:
    // Only puts the inventory file and the store in place; nothing reads them until Open starts
    // the manager. The server is borrowed and has to outlive the run.
    JokerRun(const std::filesystem::path& inventory, FakeStoreServer* server,
             const std::string& storeName = "Desktop") {
        IAPManager::UseInventoryFile(inventory);
        if (server != nullptr) {
            PurchaseService::SetInstance(vorra::test::FakeSandboxStore(*server, sheets, storeName));
        }
    }
    // The table goes first, while the manager and the store it uses are still there. The store
    // instance is cleared here, before the members are destroyed, so it is gone before `sheets`,
    // which it was built with.
    ~JokerRun() {
        rig.reset();
        ads.reset();
        IAPManager::Reset();
        IAPManager::UseInventoryFile(std::nullopt);
        PurchaseService::SetInstance(nullptr);
    }
    // With a video, TableAds builds the rig and calls startManager before it loads the game scene
    // again, so the table under test opens with the manager already running. Without one, the
    // manager starts on a table that is already open.
    void Open(const Marlix::GameStatePtr& state, bool withVideo = false) {
        const auto startManager = [](TableRig& table) {
            // The same installation every run (the table's rig starts from empty preferences).
            PreferencesStore::Shared().SetString(
                std::string(PlayerStatisticsController::CLIENT_ID_KEY), "0.5");
            // The client id has to be stored before this component exists. The component then gets
            // one frame before the wait for the inventory and two after it.
            table.harness().engine().CreateObject("IAPManager").AddComponent<IAPManager>();
            table.harness().Frames(1);
            IAPManager::WaitForInventory();
            table.harness().Frames(2);
        };
        if (withVideo) {
            ads = std::make_unique<TableAds>(state, startManager);
        } else {
            rig = std::make_unique<TableRig>(state);
            startManager(*rig);
        }
        // Just over a second, the same wait the tests use before they read the button again after
        // a change.
        Table().Settle(1.1);
    }
    // Open fills either `ads` or `rig`, so this and the helpers built on it may be called only
    // after Open.
    TableRig& Table() { return ads ? *ads->rig : *rig; }
    GetJokerButtonController& Button() {
        return *Table().harness().Get("Table/JokerButton").GetComponent<GetJokerButtonController>();
    }
    JokerDialogController& Panel() {
        return *Table()
                    .harness()
                    .Get("JokerCanvas/JokerDialog")
                    .GetComponent<JokerDialogController>();
    }
    std::string Label() {
        return Table().harness().Get("Table/JokerButton/Label").GetComponent<engine::Text>()->text;
    }
    size_t JokersInHand() {
        const Marlix::CardList& hand = Table().state().PlayerStates[0]->HandCards;
        return static_cast<size_t>(std::count_if(hand.begin(), hand.end(), [](const auto& card) {
            return card->Value == Marlix::Card::JOCKER_VALUE;
        }));
    }
    bool ButtonShows() { return engine::CouldBeSeen(Button().gameObject()); }

    // Declared before the rigs, so it is destroyed after them.
    ScriptedSheets sheets;
    std::unique_ptr<TableRig> rig;
    std::unique_ptr<TableAds> ads;
};

// The file and the server belong to the test, not to a run, so a second run in the same test finds
// what the first one left. `folder_` has to stay above `inventory_`, which is built from its path.
class TableJokersTest : public ::testing::Test {
  protected:
    vorra::test::TempFolder folder_;
    std::filesystem::path inventory_ = folder_.Path() / "vault.bin";
    FakeStoreServer server_;
};

TEST_F(TableJokersTest, EachPressTakesAJokerFromTheInventoryIntoTheHand) {
    JokerRun run(inventory_, &server_);
    run.Open(PlainDeal(3).Build());
    IAPManager::SetAvailableJokers(2);
    run.Table().Settle(1.1);
    EXPECT_EQ(run.Label(), "Joker (2)");
    const size_t before = run.JokersInHand();
    run.Table().Tap("Table/JokerButton");
    // The second press follows after 0.2 seconds, well short of the 1.1 second wait, yet it has to
    // take a joker of its own: 2 owned become 0, and the hand grows by 2.
    run.Table().Settle(0.2);
    run.Table().Tap("Table/JokerButton");
    run.Table().Settle(1.1);
    EXPECT_EQ(run.JokersInHand(), before + 2);
    EXPECT_EQ(IAPManager::AvailableJokers(), 0);
    EXPECT_EQ(run.Label(), "Joker (0)");
    // The store is ready, so the button stays to offer the packs.
    EXPECT_TRUE(run.ButtonShows());
}

TEST_F(TableJokersTest, WithNoneOwnedThePanelSellsThePacksAndClosesWhenTheyArrive) {
    JokerRun run(inventory_, &server_);
    run.Open(PlainDeal(3).Build());
    ASSERT_TRUE(IAPManager::IsInitialized());
    run.Table().Tap("Table/JokerButton");
    run.Table().Settle(0.5);
    ASSERT_TRUE(run.Panel().isShown());
    // This run was opened without ads, so there is no video for the panel to offer.
    EXPECT_FALSE(run.Panel().jokerVideoButton->activeSelf());
    // The label is the store's title with its price in brackets, in place of the text the scene
    // came with.
    EXPECT_EQ(run.Table()
                  .harness()
                  .Get("JokerCanvas/JokerDialog/Column/Packs/Pack2/jokers_30")
                  .GetComponent<engine::Text>()
                  ->text,
              "More jokers (€2.49)");

    run.Table().TapUI(kBuyThirty);
    run.Table().Settle(0.5);
    EXPECT_EQ(run.sheets.confirmSheets, 1);
    EXPECT_EQ(IAPManager::AvailableJokers(), 30);
    EXPECT_FALSE(run.Panel().isShown());
    EXPECT_EQ(server_.confirmations, 1);

    // A purchase for a product that is none of the packs changes nothing and is complete.
    services::store::Product other;
    other.definition.id = "coins_5";
    // Handed straight to the manager, past the store and its sheets, so the 30 from the purchase
    // above must stand.
    EXPECT_EQ(IAPManager::Instance->ProcessPurchase(other),
              services::store::PurchaseProcessingResult::Complete);
    EXPECT_EQ(IAPManager::AvailableJokers(), 30);
}

TEST_F(TableJokersTest, PacksTheStoreDoesNotListKeepTheirSceneTextAndAreLogged) {
    // One listed product is no pack, and only one of the three packs is listed, so packs have to
    // be matched by id and not by position.
    server_.listings = {{"gems_5", "gems_5", "5 gems", "Gems", "€1"},
                        {"jokers_30", "jokers_30", "30 jokers", "More jokers", "€2.49"}};
    std::vector<std::string> lines;
    // Added before the run is built, so that lines logged while the store starts are caught too.
    const int sink =
        Log::AddSink([&lines](LogLevel, const std::string& text) { lines.push_back(text); });
    JokerRun run(inventory_, &server_);
    run.Open(PlainDeal(3).Build());
    run.Table().Tap("Table/JokerButton");
    run.Table().Settle(0.5);
    // Removed ahead of the ASSERT below, which can leave the test early while the sink still
    // refers to the local `lines`.
    Log::RemoveSink(sink);
    ASSERT_TRUE(run.Panel().isShown());
    const std::string packs = "JokerCanvas/JokerDialog/Column/Packs/";
    const auto label = [&](const std::string& path) {
        return run.Table().harness().Get(packs + path).GetComponent<engine::Text>()->text;
    };
    EXPECT_EQ(label("Pack1/jokers_10"), "10 jokers");
    EXPECT_EQ(label("Pack2/jokers_30"), "More jokers (€2.49)");
    EXPECT_EQ(label("Pack3/jokers_100"), "100 jokers");
    // Exactly one line for each missing pack: opening the panel must not log it again.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "No product found: jokers_10"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "No product found: jokers_100"), 1);
}

TEST_F(TableJokersTest, OnAndroidThePacksAreSoldUnderTheStoresOwnIds) {
    // Only the store's id gets the suffix; the id the game uses stays as it was.
    for (auto& listing : server_.listings) {
        listing.storeId += "_google";
    }
    JokerRun run(inventory_, &server_, "GooglePlay");
    run.Open(PlainDeal(3).Build());
    ASSERT_TRUE(IAPManager::IsInitialized());
    const auto& products = IAPManager::Instance->controller->products();
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(products.size(), 3u);
    EXPECT_EQ(products[1].definition.id, "jokers_30");
    EXPECT_EQ(products[1].definition.storeSpecificId, "jokers_30_google");
}

TEST_F(TableJokersTest, WithoutTheStoreTheButtonOffersAVideoOrNothing) {
    {
        SCOPED_TRACE("store down, a video loaded");
        // Set before the run is built, so the store fails from its first product request.
        server_.productsError = "Couldn't connect to server";
        JokerRun run(inventory_, &server_);
        run.Open(PlainDeal(3).Build(), true);
        // First the ad network finishes the fetch the button asked for, then the table gets time
        // to show the button.
        run.ads->Settle();
        run.Table().Settle(1.1);
        ASSERT_FALSE(IAPManager::IsInitialized());
        // The button asked for the video itself, once.
        EXPECT_TRUE(run.Button().rewardedVideoRequested());
        ASSERT_TRUE(kiv::AdMediator::AdMediator::IsRewardedVideoLoaded(0));
        ASSERT_TRUE(run.ButtonShows());
        run.Table().Tap("Table/JokerButton");
        run.Table().Settle(0.5);
        EXPECT_TRUE(run.Table().table().okDialog->IsShown());
        EXPECT_FALSE(run.Panel().isShown());
    }
    {
        SCOPED_TRACE("neither");
        JokerRun run(inventory_, nullptr);
        run.Open(PlainDeal(3).Build());
        EXPECT_FALSE(run.ButtonShows());
        // The hidden button's place is tapped all the same: neither the dialog nor the panel may
        // open.
        run.Table().Tap("Table/JokerButton");
        run.Table().Settle(0.5);
        EXPECT_FALSE(run.Table().table().okDialog->IsShown());
        EXPECT_FALSE(run.Panel().isShown());
    }
}

// The game dies at each step of buying the 30 pack (its jokers counted, but the store not told,
// and so on), starts again and lists what is owed: the jokers arrive exactly once.
TEST_F(TableJokersTest, APurchaseStoppedAtAnyStepArrivesOnceAfterARestart) {
    using Step = FakeStoreServer::Step;
    // `silentFrom` is the step at which the server stops answering, and `jokers` is what the
    // player must own after the restart. Only a purchase the store never recorded leaves 0, since
    // nothing is owed for it.
    const struct {
        const char* what;
        Step silentFrom;
        int jokers;
    } cases[] = {
        {"before the store recorded it", Step::Record, 0},
        {"recorded, the answer lost", Step::AnswerPurchase, 30},
        {"counted, the store not told", Step::Confirm, 30},
        {"confirmed, the answer lost", Step::AnswerConfirm, 30},
        {"all through", Step::None, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one file. Without this, the 30 jokers of the second case would still be
        // owned in the third, and the tap on the button would take one instead of opening the
        // panel.
        std::filesystem::remove(inventory_);
        FakeStoreServer server;
        server.silentFrom = c.silentFrom;
        {
            // The end of this scope is the death of the game: only the inventory file and the
            // server carry over.
            JokerRun first(inventory_, &server);
            first.Open(PlainDeal(3).Build());
            first.Table().Tap("Table/JokerButton");
            first.Table().Settle(0.5);
            first.Table().TapUI(kBuyThirty);
            first.Table().Settle(0.5);
        }
        server.silentFrom = Step::None;
        // The first restart collects what is owed, the second proves it is not paid again. With
        // the answer lost, the store still owes the 30 and the count goes from 0 to 30; with the
        // jokers counted but the store not told, the file already holds 30 and must not reach 60.
        for (int restart = 0; restart < 2; restart++) {
            JokerRun again(inventory_, &server);
            again.Open(PlainDeal(3).Build());
            EXPECT_EQ(IAPManager::AvailableJokers(), c.jokers);
            // Holds for the first case too, where no purchase was recorded.
            EXPECT_TRUE(server.Unconfirmed().empty());
            EXPECT_EQ(again.Label(), "Joker (" + std::to_string(c.jokers) + ")");
        }
    }
}

}  // namespace
}  // namespace vorra::table::test
