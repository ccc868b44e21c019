// The sandbox store over a scripted server: what it lists, how a purchase goes from the sheet to
// the listener and back to the server, the ways it fails, and the purchases it delivers again.
#include "platform/services/store/sandbox_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/store/fake_store_backend.h"

namespace vorra::services::store {
namespace {

using vorra::test::FakeStoreServer;
using vorra::test::ScriptedSheets;

// Writes down every call, and answers purchases as told.
class RecordingListener final : public StoreListener {
  public:
    // What ProcessPurchase returns. With Pending, the purchase stays unconfirmed until the test
    // calls ConfirmPendingPurchase.
    PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;
    // Borrowed from the store and null until OnInitialized runs, so it stays null after a failed
    // set-up.
    StoreController* controller = nullptr;
    std::vector<std::string> events;

    void OnInitialized(StoreController& c, StoreExtensions&) override {
        controller = &c;
        events.push_back("ready");
    }
    void OnInitializeFailed(InitializationFailureReason reason) override {
        events.push_back("setup failed " + std::string(ReasonName(reason)));
    }
    // The transaction id goes into the event, so comparing events also checks which recorded
    // purchase was delivered.
    PurchaseProcessingResult ProcessPurchase(const Product& product) override {
        events.push_back("bought " + product.definition.id + " " + product.transactionID);
        return answer;
    }
    void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override {
        events.push_back("failed " + product.definition.id + " " + std::string(ReasonName(reason)));
    }
};

// The game's catalogue. Under GooglePlay the product jokers_30 is looked up as jokers_30_google; a
// store without an entry of its own, such as Desktop, uses the plain id.
ConfigurationBuilder Packs(const std::string& store) {
    ConfigurationBuilder builder(store);
    for (const char* id : {"jokers_10", "jokers_30", "jokers_100"}) {
        builder.AddProduct(id, ProductType::Consumable,
                           {{"GooglePlay", std::string(id) + "_google"}});
    }
    return builder;
}

// Pads the number on the left with 'a' to 32 characters, just as FakeStoreBackend::RecordPurchase
// does: 10 becomes thirty 'a's and then "10". Transaction(1) is therefore the id of the first
// purchase on an empty server.
std::string Transaction(int n) {
    std::string id = std::to_string(n);
    id.insert(0, 32 - id.size(), 'a');
    return id;
}

// One run of the game against a server that outlives it. The constructor already initializes the
// store, and the fake backend answers at once, so the set-up events are there when it returns.
// Whatever should affect the set-up must be set on the server beforehand.
struct StoreRun {
    explicit StoreRun(FakeStoreServer& server, std::string storeName = "Desktop")
        : store(vorra::test::FakeSandboxStore(server, sheets, storeName)),
          listener(std::make_shared<RecordingListener>()) {
        store->Initialize(listener, Packs(storeName));
    }
    // Must stay declared before `store`: members are built in this order, and the store is given a
    // callback that points at this object.
    ScriptedSheets sheets;
    std::shared_ptr<SandboxStore> store;
    // Keeps the listener alive for the run; the store does not do so, as the last test shows.
    std::shared_ptr<RecordingListener> listener;
};

TEST(SandboxStore, ListsTheGamesProductsByTheirIdInTheStoreItRunsUnder) {
    FakeStoreServer server;
    // GooglePlay lists the packs under ids of its own; the 100 pack is not on sale there.
    server.listings = {{"jokers_10", "jokers_10_google", "10 Joker", "Ein paar", "0,99 €"},
                       {"jokers_30", "jokers_30_google", "30 Joker", "Mehr", "2,49 €"},
                       {"jokers_100", "jokers_100", "100 Joker", "Viele", "5,99 €"}};
    StoreRun run(server, "GooglePlay");
    ASSERT_EQ(run.listener->events, std::vector<std::string>{"ready"});
    const StoreController& controller = *run.listener->controller;
    // The 100 pack is listed under its plain id, while Packs asks GooglePlay for
    // jokers_100_google. Finding no match drops that product but does not fail the set-up.
    ASSERT_EQ(controller.products().size(), 2u);
    const Product* thirty = controller.WithID("jokers_30");
    ASSERT_NE(thirty, nullptr);
    EXPECT_EQ(thirty->definition.storeSpecificId, "jokers_30_google");
    EXPECT_EQ(thirty->metadata.localizedTitle, "30 Joker");
    EXPECT_EQ(thirty->metadata.localizedDescription, "Mehr");
    EXPECT_EQ(thirty->metadata.localizedPriceString, "2,49 €");
    EXPECT_EQ(controller.WithID("jokers_100"), nullptr);
}

TEST(SandboxStore, AStoreThatCannotListItsProductsFailsTheSetUp) {
    FakeStoreServer server;
    server.productsError = "Couldn't connect to server";
    StoreRun run(server);
    EXPECT_EQ(run.listener->events, std::vector<std::string>{"setup failed PurchasingUnavailable"});
    // A purchase after a failed set-up is still answered through the listener, and nothing reaches
    // the server's records.
    run.store->InitiatePurchase("jokers_10");
    EXPECT_EQ(run.listener->events.back(), "failed jokers_10 PurchasingUnavailable");
    EXPECT_TRUE(server.purchases.empty());
}

TEST(SandboxStore, APurchaseGoesFromTheSheetToTheListenerAndIsConfirmedWhenComplete) {
    struct Case {
        const char* what;
        bool buy;
        PurchaseProcessingResult answer;
        std::vector<std::string> events;
        size_t recorded;
        // Confirmations right after the purchase, before the pending case confirms its own by
        // hand.
        int confirmed;
    };
    const Case cases[] = {
        {"bought and complete",
         true,
         PurchaseProcessingResult::Complete,
         {"ready", "bought jokers_30 " + Transaction(1)},
         1,
         1},
        {"bought, delivery pending",
         true,
         PurchaseProcessingResult::Pending,
         {"ready", "bought jokers_30 " + Transaction(1)},
         1,
         0},
        {"cancelled on the sheet",
         false,
         PurchaseProcessingResult::Complete,
         {"ready", "failed jokers_30 UserCancelled"},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new server for each case starts the numbering again, which is why each bought case
        // expects Transaction(1).
        FakeStoreServer server;
        StoreRun run(server);
        // Setting this after the store is built still works, because the sheet callback reads
        // `buy` only when a sheet is shown.
        run.sheets.buy = c.buy;
        run.listener->answer = c.answer;
        run.store->InitiatePurchase("jokers_30");
        EXPECT_EQ(run.sheets.confirmSheets, 1);
        EXPECT_EQ(run.listener->events, c.events);
        EXPECT_EQ(server.purchases.size(), c.recorded);
        EXPECT_EQ(server.confirmations, c.confirmed);
        if (c.answer == PurchaseProcessingResult::Pending) {
            // WithID gives a pointer to const, so the test fills in a copy. The transaction id is
            // what the server matches, together with the client, to find the purchase to confirm.
            Product pending = *run.listener->controller->WithID("jokers_30");
            pending.transactionID = Transaction(1);
            run.store->ConfirmPendingPurchase(pending);
            EXPECT_EQ(server.confirmations, 1);
        }
    }
}

TEST(SandboxStore, RefusesWhatItCannotSellAndSaysWhenTheStoreFails) {
    FakeStoreServer server;
    StoreRun run(server);
    // Neither in the catalogue nor listed by the server, so it is refused before a sheet is shown.
    run.store->InitiatePurchase("jokers_1000");
    EXPECT_EQ(run.listener->events.back(), "failed jokers_1000 ProductUnavailable");
    EXPECT_EQ(run.sheets.confirmSheets, 0);

    // The player agrees on the sheet and the server then refuses without recording. The failure is
    // both shown on a sheet of its own and reported to the listener.
    server.purchaseError = "Operation timed out";
    run.store->InitiatePurchase("jokers_10");
    EXPECT_EQ(run.listener->events.back(), "failed jokers_10 PurchasingUnavailable");
    EXPECT_EQ(run.sheets.failureSheets, 1);

    // One purchase at a time: a second one while the store has not answered the first.
    server.purchaseError.clear();
    // The server records the first purchase but never answers it, which leaves it open in the
    // store. The error had to be cleared first, since the backend would have answered with it.
    server.silentFrom = FakeStoreServer::Step::AnswerPurchase;
    run.store->InitiatePurchase("jokers_10");
    run.store->InitiatePurchase("jokers_30");
    EXPECT_EQ(run.listener->events.back(), "failed jokers_30 ExistingPurchasePending");
}

TEST(SandboxStore, DeliversThePurchasesStillOwedAfterItIsReady) {
    FakeStoreServer server;
    // Only the first is owed to this run, which is client-1 on Desktop. The others each differ in
    // one way: already confirmed, another client, another store, and a product that Packs does not
    // have.
    server.purchases = {{Transaction(7), "client-1", "Desktop", "jokers_100", false},
                        {Transaction(8), "client-1", "Desktop", "jokers_10", true},
                        {Transaction(9), "client-2", "Desktop", "jokers_10", false},
                        {Transaction(10), "client-1", "GooglePlay", "jokers_10", false},
                        {Transaction(11), "client-1", "Desktop", "retired_pack", false}};
    StoreRun run(server);
    EXPECT_EQ(run.listener->events,
              (std::vector<std::string>{"ready", "bought jokers_100 " + Transaction(7)}));
    // The listener answered Complete, so a purchase delivered again is confirmed just like a new
    // one.
    EXPECT_TRUE(server.purchases[0].confirmed);
    // What is not the game's stays owed.
    EXPECT_FALSE(server.purchases[4].confirmed);
}

TEST(SandboxStore, AListenerThatIsGoneHearsNothing) {
    FakeStoreServer server;
    ScriptedSheets sheets;
    auto store = vorra::test::FakeSandboxStore(server, sheets);
    // Made here rather than by StoreRun, so that the test holds the last reference and can drop
    // it.
    auto listener = std::make_shared<RecordingListener>();
    // This leaves the set-up alone, as the fake checks for silence only when recording and
    // confirming. The purchase gets recorded and its answer never comes.
    server.silentFrom = FakeStoreServer::Step::AnswerPurchase;
    store->Initialize(listener, Packs("Desktop"));
    store->InitiatePurchase("jokers_10");
    std::weak_ptr<RecordingListener> watched = listener;
    listener.reset();
    EXPECT_TRUE(watched.expired());
    // A later answer (here: the next set-up's redelivery) reaches no one and keeps it owed.
    server.silentFrom = FakeStoreServer::Step::None;
    store->Initialize(std::weak_ptr<StoreListener>(), Packs("Desktop"));
    // The server would accept a confirmation again by now, so the purchase still being owed shows
    // that the store sent none without a listener to take it.
    EXPECT_EQ(server.Unconfirmed().size(), 1u);
}

}  // namespace
}  // namespace vorra::services::store
