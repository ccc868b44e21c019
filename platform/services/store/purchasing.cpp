/*
 * Supplies what every store shares: log names for the failure reasons, the search for a product by
 * the game's id, the choice of each product's store id, and the process-wide service pointer. The
 * builder settles each store id as a product is added, so a service reads finished definitions
 * from it. Instance and SetInstance work on one static pointer without a lock, which relies on the
 * main-thread rule.
 */
#include "platform/services/store/purchasing.h"

#include <utility>

namespace vorra::services::store {

namespace {

// A static inside the function is built at the first call, so it exists even for a caller that
// runs during static initialisation.
std::shared_ptr<PurchaseService>& Installed() {
    static std::shared_ptr<PurchaseService> service;
    return service;
}

}  // namespace

std::string_view ReasonName(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable:
            return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown:
            return "AppNotKnown";
    }
    // Reached only by a value that is none of the enumerators, such as one made by a cast.
    return "PurchasingUnavailable";
}

std::string_view ReasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction:
            return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

// The result points into products(), so it is good only until that list changes; with duplicate
// ids the first wins.
const Product* StoreController::WithID(std::string_view id) const {
    for (const Product& product : products()) {
        if (product.definition.id == id) {
            return &product;
        }
    }
    return nullptr;
}

ConfigurationBuilder& ConfigurationBuilder::AddProduct(
    std::string id, ProductType type, const std::map<std::string, std::string>& storeIds) {
    ProductDefinition definition;
    const auto storeId = storeIds.find(storeName_);
    // Must come before the move of `id` below. For "GooglePlay", a map entry "jokers_10_google" is
    // taken; with an empty map "jokers_10" serves as both ids.
    definition.storeSpecificId = storeId != storeIds.end() ? storeId->second : id;
    definition.id = std::move(id);
    definition.type = type;
    products_.push_back(std::move(definition));
    return *this;
}

PurchaseService* PurchaseService::Instance() {
    return Installed().get();
}

void PurchaseService::SetInstance(std::shared_ptr<PurchaseService> service) {
    Installed() = std::move(service);
}

}  // namespace vorra::services::store
