#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/store/sandbox_store.h"
#include "platform/services/store/store_backend.h"

namespace vorra::test {

// The sandbox store's server as the tests script it: a catalogue, the purchases it recorded and
// which of them are confirmed. It answers at once, or not at all from a chosen step on, as when
// the game dies there (`silentFrom`). It outlives the stores that talk to it, like a server.
class FakeStoreServer {
  public:
    struct Recorded {
        std::string transactionId;
        std::string clientId;
        std::string storeName;
        std::string productId;  // the store's own name
        bool confirmed = false;
    };
    // The steps of a purchase, in order.
    enum class Step { None, Record, AnswerPurchase, Confirm, AnswerConfirm };

    std::vector<services::store::StoreListing> listings = {
        {"jokers_10", "jokers_10", "10 jokers", "A few jokers", "€0.99"},
        {"jokers_30", "jokers_30", "30 jokers", "More jokers", "€2.49"},
        {"jokers_100", "jokers_100", "100 jokers", "Many jokers", "€5.99"},
    };
    std::vector<Recorded> purchases;
    std::string productsError;  // non-empty: listing the products fails so
    std::string purchaseError;  // non-empty: a purchase fails so, unrecorded
    Step silentFrom = Step::None;
    int productFetches = 0;
    int confirmations = 0;

    std::vector<Recorded> Unconfirmed() const {
        std::vector<Recorded> owed;
        std::copy_if(purchases.begin(), purchases.end(), std::back_inserter(owed),
                     [](const Recorded& p) { return !p.confirmed; });
        return owed;
    }

    // A backend on this server, for one store (one run of the game).
    std::unique_ptr<services::store::StoreBackend> Backend();

  private:
    bool Silent(Step step) const {
        return silentFrom != Step::None && static_cast<int>(step) >= static_cast<int>(silentFrom);
    }
    friend class FakeStoreBackend;
};

class FakeStoreBackend final : public services::store::StoreBackend {
  public:
    explicit FakeStoreBackend(FakeStoreServer& server) : server_(server) {}

    void FetchProducts(const std::string&, const std::string&,
                       std::function<void(Listings)> done) override {
        server_.productFetches++;
        if (!server_.productsError.empty()) {
            return done(Listings{std::nullopt, server_.productsError});
        }
        done(Listings{server_.listings, {}});
    }
    void RecordPurchase(const std::string& clientId, const std::string& storeName,
                        const std::string& storeProductId,
                        std::function<void(Bought)> done) override {
        using Step = FakeStoreServer::Step;
        if (server_.Silent(Step::Record)) {
            return;
        }
        if (!server_.purchaseError.empty()) {
            return done(Bought{std::nullopt, server_.purchaseError});
        }
        const auto listing = std::find_if(
            server_.listings.begin(), server_.listings.end(),
            [&](const services::store::StoreListing& l) { return l.storeId == storeProductId; });
        if (listing == server_.listings.end()) {
            return done(Bought{std::nullopt, "HTTP status 400"});
        }
        std::string transaction = std::to_string(server_.purchases.size() + 1);
        transaction.insert(0, 32 - transaction.size(), 'a');
        server_.purchases.push_back({transaction, clientId, storeName, listing->id, false});
        if (server_.Silent(Step::AnswerPurchase)) {
            return;
        }
        done(Bought{services::store::Receipt{transaction, listing->id}, {}});
    }
    void FetchUnconfirmed(const std::string& clientId, const std::string& storeName,
                          std::function<void(Owed)> done) override {
        std::vector<services::store::Receipt> owed;
        for (const auto& p : server_.Unconfirmed()) {
            if (p.clientId == clientId && p.storeName == storeName) {
                owed.push_back({p.transactionId, p.productId});
            }
        }
        done(Owed{owed, {}});
    }
    void Confirm(const std::string& clientId, const std::string& transactionId,
                 std::function<void(std::string error)> done) override {
        using Step = FakeStoreServer::Step;
        if (server_.Silent(Step::Confirm)) {
            return;
        }
        for (auto& p : server_.purchases) {
            if (p.transactionId == transactionId && p.clientId == clientId) {
                p.confirmed = true;
                server_.confirmations++;
            }
        }
        if (server_.Silent(Step::AnswerConfirm)) {
            return;
        }
        done({});
    }

  private:
    FakeStoreServer& server_;
};

inline std::unique_ptr<services::store::StoreBackend> FakeStoreServer::Backend() {
    return std::make_unique<FakeStoreBackend>(*this);
}

// A sandbox store on the fake server whose sheet the test answers: `buy` says what the player
// presses; the sheets shown are counted.
struct ScriptedSheets {
    bool buy = true;
    int confirmSheets = 0;
    int failureSheets = 0;

    std::function<void(const services::store::StoreSheetContent&, std::function<void(bool)>)>
    Show() {
        return [this](const services::store::StoreSheetContent& content,
                      std::function<void(bool)> answer) {
            if (content.kind == services::store::StoreSheetContent::Kind::Failure) {
                failureSheets++;
                return answer(false);
            }
            confirmSheets++;
            answer(buy);
        };
    }
};

inline std::shared_ptr<services::store::SandboxStore> FakeSandboxStore(
    FakeStoreServer& server, ScriptedSheets& sheets, std::string storeName = "Desktop",
    std::string clientId = "client-1") {
    services::store::SandboxStoreOptions options;
    options.storeName = std::move(storeName);
    options.language = [] { return std::string("en"); };
    options.clientId = [clientId] { return clientId; };
    options.backend = server.Backend();
    options.showSheet = sheets.Show();
    return std::make_shared<services::store::SandboxStore>(std::move(options));
}

}  // namespace vorra::test
