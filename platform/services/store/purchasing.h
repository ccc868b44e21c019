#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorra::services::store {

// The in-app purchase service as the game uses it: consumable products with an id of the game's
// and an id per store, an initialisation that answers a listener, product metadata in the
// player's language, purchases that arrive as events and are confirmed complete once delivered.
// Everything here is for the main thread: the service calls its listener there only.

enum class ProductType { Consumable };

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};

// "PurchasingUnavailable", "UserCancelled", ...: the reasons' names as the log writes them.
std::string_view ReasonName(InitializationFailureReason reason);
std::string_view ReasonName(PurchaseFailureReason reason);

// What a listener answers for a delivered purchase: Complete consumes it at once; Pending keeps
// it owed, so that it is delivered again (at the latest at the next initialisation) until the
// listener confirms it with ConfirmPendingPurchase.
enum class PurchaseProcessingResult { Complete, Pending };

struct ProductDefinition {
    std::string id;               // the game's id, "jokers_10"
    std::string storeSpecificId;  // the id in the running store, "jokers_10_google"
    ProductType type = ProductType::Consumable;
};

struct ProductMetadata {
    std::string localizedTitle;
    std::string localizedDescription;
    std::string localizedPriceString;
};

struct Product {
    ProductDefinition definition;
    ProductMetadata metadata;
    bool availableToPurchase = false;
    // The purchase being delivered; empty outside a delivery.
    std::string transactionID;
};

// The store's side once it is ready.
class StoreController {
  public:
    virtual ~StoreController() = default;
    virtual const std::vector<Product>& products() const = 0;
    // The product of this game id; nullptr when the store does not know it.
    const Product* WithID(std::string_view id) const;
    // Starts a purchase; its outcome comes later, as ProcessPurchase or OnPurchaseFailed.
    virtual void InitiatePurchase(const std::string& productId) = 0;
    // Consumes a purchase that the listener answered Pending for.
    virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

// Store-specific extras; the sandbox store has none.
class StoreExtensions {
  public:
    virtual ~StoreExtensions() = default;
};

class StoreListener {
  public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized(StoreController& controller, StoreExtensions& extensions) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const Product& product) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

// The products to sell, with their ids per store.
class ConfigurationBuilder {
  public:
    explicit ConfigurationBuilder(std::string storeName) : storeName_(std::move(storeName)) {}
    // `storeIds` maps a store's name to the product's id there; stores not named use `id`.
    ConfigurationBuilder& AddProduct(std::string id, ProductType type,
                                     const std::map<std::string, std::string>& storeIds = {});
    const std::string& storeName() const { return storeName_; }
    const std::vector<ProductDefinition>& products() const { return products_; }

  private:
    std::string storeName_;
    std::vector<ProductDefinition> products_;
};

class PurchaseService {
  public:
    virtual ~PurchaseService() = default;
    // "Desktop", "GooglePlay" or "AppStore": the store the game runs under.
    virtual std::string StoreName() const = 0;
    // Starts the service; it answers the listener once, with OnInitialized or OnInitializeFailed,
    // and then delivers what earlier runs bought and did not confirm. The service holds the
    // listener weakly: a listener that is gone hears nothing more.
    virtual void Initialize(std::weak_ptr<StoreListener> listener,
                            const ConfigurationBuilder& configuration) = 0;

    // The service the process uses; none until the application (or a test) installs one.
    static PurchaseService* Instance();
    static void SetInstance(std::shared_ptr<PurchaseService> service);
};

}  // namespace vorra::services::store
