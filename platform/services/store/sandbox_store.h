#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/store/purchasing.h"
#include "platform/services/store/store_backend.h"
#include "platform/services/store/store_sheet.h"

namespace vorra::services::store {

struct SandboxStoreOptions {
    std::string storeName = "Desktop";
    // The player's language code when the store starts ("en", "de", "fr", "ru").
    std::function<std::string()> language;
    // The account the purchases are recorded under: the game's anonymous client id, asked for
    // when it is needed.
    std::function<std::string()> clientId;
    std::unique_ptr<StoreBackend> backend;
    // Shows the confirmation sheet (or the note that a purchase failed, whose answer is
    // ignored) and answers once, on the main thread: true for Buy. Unset: none is shown and a
    // purchase is cancelled.
    std::function<void(const StoreSheetContent& content, std::function<void(bool buy)> answer)>
        showSheet;
};

// The game's own store: a sandbox on the game's services, where no money moves. It lists the
// products of the store it runs under in the player's language, asks the player on its own sheet,
// records each purchase under the client id and delivers it to the listener; a purchase the
// listener completes is confirmed to the store, and one that is not (the game stopped, the
// network fell) is delivered again at the next initialisation. Main thread only.
class SandboxStore final : public PurchaseService, public StoreController, public StoreExtensions {
  public:
    explicit SandboxStore(SandboxStoreOptions options);
    ~SandboxStore() override;

    // PurchaseService
    std::string StoreName() const override { return options_.storeName; }
    void Initialize(std::weak_ptr<StoreListener> listener,
                    const ConfigurationBuilder& configuration) override;

    // StoreController
    const std::vector<Product>& products() const override { return products_; }
    void InitiatePurchase(const std::string& productId) override;
    void ConfirmPendingPurchase(const Product& product) override;

    // A sheet on the running engine's active scene (BuildStoreSheet); without an engine the
    // answer is Cancel.
    static std::function<void(const StoreSheetContent&, std::function<void(bool)>)> EngineSheets();

  private:
    void Listed(StoreBackend::Listings listings, std::vector<ProductDefinition> definitions);
    void Owed(StoreBackend::Owed owed);
    void Bought(const std::string& productId, StoreBackend::Bought bought);
    void Deliver(const Product& product, const std::string& transactionId);
    void Confirm(const std::string& transactionId);
    void Fail(const Product& product, PurchaseFailureReason reason);
    void TellFailure(const Product& product);
    // The player's language code now; English when no source is set.
    std::string Language() const;
    // The store-side name of one of products_.
    const std::string& ListingIdOf(const Product& product) const;
    // The product whose store listing has this store-side name.
    const Product* ProductOfListing(const std::string& listingId) const;
    std::shared_ptr<StoreListener> Listener() const { return listener_.lock(); }

    SandboxStoreOptions options_;
    std::weak_ptr<StoreListener> listener_;
    std::vector<Product> products_;
    // The store-side name of each product of products_, in the same order.
    std::vector<std::string> listingIds_;
    bool initialized_ = false;
    // The product of the purchase in progress, from the sheet to the store's answer.
    std::optional<std::string> purchasing_;
    // Answers arriving after the store is gone find this expired.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vorra::services::store
