/*
 * Runs the purchase service on a backend that lists products and records purchases, and on a sheet
 * that asks the player. Initialize leads through Listed to the listener and then to the purchases
 * still owed; InitiatePurchase leads through the sheet and the backend to Bought. Both paths meet
 * in Deliver, which confirms a purchase when the listener answers Complete. products_ and
 * listingIds_ run in parallel, index by index, and purchasing_ holds the id of the one purchase
 * under way. Backend callbacks carry a weak `alive` and must test it before they touch the store.
 */
#include "platform/services/store/sandbox_store.h"

#include <algorithm>
#include <utility>

#include "platform/core/log.h"
#include "platform/engine/engine.h"

namespace vorra::services::store {

namespace {

constexpr const char* kLogPrefix = "sandbox store: ";

void Note(const std::string& text) {
    Log::Info(std::string(kLogPrefix) + text);
}

void Problem(const std::string& text) {
    Log::Warning(std::string(kLogPrefix) + text);
}

}  // namespace

SandboxStore::SandboxStore(SandboxStoreOptions options) : options_(std::move(options)) {}

SandboxStore::~SandboxStore() = default;

void SandboxStore::Initialize(std::weak_ptr<StoreListener> listener,
                              const ConfigurationBuilder& configuration) {
    // Everything of an earlier initialisation is dropped before the backend is asked, so pointers
    // into products_ end here. While purchasing_ stays empty, the answer of a sheet opened earlier
    // is ignored.
    listener_ = std::move(listener);
    initialized_ = false;
    purchasing_.reset();
    products_.clear();
    listingIds_.clear();
    // Without a backend the listener gets its failure before Initialize returns, so it must be
    // ready for a call from inside its own.
    if (!options_.backend) {
        Problem("no store to talk to");
        if (auto alive = Listener()) {
            alive->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
        }
        return;
    }
    const std::string language = Language();
    std::weak_ptr<bool> alive = alive_;
    options_.backend->FetchProducts(
        options_.storeName, language,
        [this, alive, definitions = configuration.products()](StoreBackend::Listings listings) {
            if (alive.lock()) {
                Listed(std::move(listings), definitions);
            }
        });
}

void SandboxStore::Listed(StoreBackend::Listings listings,
                          std::vector<ProductDefinition> definitions) {
    if (!listings.value) {
        Problem("the products could not be listed: " + listings.error);
        if (auto listener = Listener()) {
            listener->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
        }
        return;
    }
    // A product of the game that the store does not list is left out: the game finds no such
    // product, and nothing of it can be bought.
    for (ProductDefinition& definition : definitions) {
        // The match is on the id in the running store: "jokers_10" with the store id
        // "jokers_10_google" finds the listing whose storeId is "jokers_10_google". The listing's
        // own id plays no part here.
        const auto listing =
            std::find_if(listings.value->begin(), listings.value->end(),
                         [&definition](const StoreListing& candidate) {
                             return candidate.storeId == definition.storeSpecificId;
                         });
        if (listing == listings.value->end()) {
            Problem("the store does not list " + definition.storeSpecificId);
            continue;
        }
        Product product;
        product.definition = std::move(definition);
        product.metadata = {listing->title, listing->description, listing->price};
        product.availableToPurchase = true;
        products_.push_back(std::move(product));
        // Pushed together with the product, so that both share an index. Receipts name products by
        // this id, and ListingIdOf and ProductOfListing translate by position.
        listingIds_.push_back(listing->id);
    }
    // Set before the listener is told, so that it can start a purchase from within OnInitialized;
    // otherwise that would fail as PurchasingUnavailable.
    initialized_ = true;
    const std::shared_ptr<StoreListener> listener = Listener();
    if (!listener) {
        return;
    }
    listener->OnInitialized(*this, *this);
    // The listener may have called Initialize again from OnInitialized; while that one waits for
    // its listings, this one stops. With no product on sale there is nothing to match an owed
    // purchase with, so none is asked for.
    if (!initialized_ || products_.empty()) {
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    options_.backend->FetchUnconfirmed(options_.clientId(), options_.storeName,
                                       [this, alive](StoreBackend::Owed owed) {
                                           if (alive.lock()) {
                                               Owed(std::move(owed));
                                           }
                                       });
}

void SandboxStore::Owed(StoreBackend::Owed owed) {
    if (!owed.value) {
        Problem("the purchases still owed could not be read: " + owed.error);
        return;
    }
    for (const Receipt& receipt : *owed.value) {
        const Product* product = ProductOfListing(receipt.productId);
        // Such a purchase is neither delivered nor confirmed, so nothing here consumes it, and the
        // loop goes on to the next receipt.
        if (product == nullptr) {
            Problem("a purchase of " + receipt.productId +
                    " is owed, which the game does not sell");
            continue;
        }
        Note("delivering an earlier purchase of " + product->definition.id);
        // A copy: the listener may start a new initialisation, which clears products_.
        const Product owedProduct = *product;
        Deliver(owedProduct, receipt.transactionId);
    }
}

void SandboxStore::InitiatePurchase(const std::string& productId) {
    const auto found = std::find_if(products_.begin(), products_.end(),
                                    [&](const Product& p) { return p.definition.id == productId; });
    // OnPurchaseFailed needs a product even when none was found; this one carries the requested id
    // and no metadata.
    Product unknown;
    unknown.definition.id = productId;
    if (!initialized_) {
        Fail(unknown, PurchaseFailureReason::PurchasingUnavailable);
        return;
    }
    if (found == products_.end()) {
        Fail(unknown, PurchaseFailureReason::ProductUnavailable);
        return;
    }
    // The purchase already under way is left untouched; only the new request fails.
    if (purchasing_) {
        Fail(*found, PurchaseFailureReason::ExistingPurchasePending);
        return;
    }
    // Set before the sheet is shown, because the sheet may answer inside the call, as EngineSheets
    // does without an engine, and the answer is ignored when purchasing_ is empty.
    purchasing_ = productId;
    if (!options_.showSheet) {
        // Cleared before the listener hears of it, so that it may start another purchase from
        // OnPurchaseFailed.
        purchasing_.reset();
        Fail(*found, PurchaseFailureReason::UserCancelled);
        return;
    }
    StoreSheetContent content;
    content.title = found->metadata.localizedTitle;
    content.description = found->metadata.localizedDescription;
    content.price = found->metadata.localizedPriceString;
    content.texts = StoreTextsFor(Language());
    const std::string storeId = found->definition.storeSpecificId;
    std::weak_ptr<bool> alive = alive_;
    options_.showSheet(content, [this, alive, productId, storeId](bool buy) {
        if (!alive.lock()) {
            return;
        }
        // Looked up again by id: a new initialisation while the sheet was open would have
        // invalidated `found`.
        const Product* product = StoreController::WithID(productId);
        if (product == nullptr || !purchasing_) {
            return;
        }
        if (!buy) {
            purchasing_.reset();
            Fail(*product, PurchaseFailureReason::UserCancelled);
            return;
        }
        // purchasing_ stays set until Bought runs, so a second purchase is refused while the
        // store's answer is outstanding.
        options_.backend->RecordPurchase(options_.clientId(), options_.storeName, storeId,
                                         [this, alive, productId](StoreBackend::Bought bought) {
                                             if (alive.lock()) {
                                                 Bought(productId, std::move(bought));
                                             }
                                         });
    });
}

void SandboxStore::Bought(const std::string& productId, StoreBackend::Bought bought) {
    // Cleared whatever the outcome, and before any listener call, so that the listener can start
    // the next purchase at once.
    purchasing_.reset();
    const Product* product = StoreController::WithID(productId);
    if (product == nullptr) {
        return;
    }
    // A copy: the listener may start a new initialisation, which clears products_.
    const Product purchased = *product;
    if (!bought.value) {
        // The store may still have recorded it (only the answer was lost); then it is owed
        // and comes at the next initialisation.
        Problem("the purchase of " + productId + " failed: " + bought.error);
        TellFailure(purchased);
        Fail(purchased, PurchaseFailureReason::PurchasingUnavailable);
        return;
    }
    // Takes *product, not the copy: ListingIdOf works out the index from the address, which must
    // lie inside products_. A receipt for another product is not delivered.
    if (bought.value->productId != ListingIdOf(*product)) {
        Problem("the store answered a purchase of " + bought.value->productId + " for " +
                productId);
        TellFailure(purchased);
        Fail(purchased, PurchaseFailureReason::Unknown);
        return;
    }
    Deliver(purchased, bought.value->transactionId);
}

void SandboxStore::Deliver(const Product& product, const std::string& transactionId) {
    const std::shared_ptr<StoreListener> listener = Listener();
    // With the listener gone the purchase is left unconfirmed rather than consumed with nobody to
    // receive it.
    if (!listener) {
        return;
    }
    Product delivered = product;
    // The id goes into the copy only, so entries of products_ keep an empty transactionID. After a
    // Pending answer the store object remembers nothing of the delivery; the listener must hand
    // this id back through ConfirmPendingPurchase.
    delivered.transactionID = transactionId;
    if (listener->ProcessPurchase(delivered) == PurchaseProcessingResult::Complete) {
        Confirm(transactionId);
    }
}

void SandboxStore::ConfirmPendingPurchase(const Product& product) {
    // An empty id marks a product taken from products() rather than from a delivery, so there is
    // no purchase to confirm.
    if (product.transactionID.empty()) {
        return;
    }
    Confirm(product.transactionID);
}

void SandboxStore::Confirm(const std::string& transactionId) {
    std::weak_ptr<bool> alive = alive_;
    options_.backend->Confirm(options_.clientId(), transactionId,
                              [transactionId, alive](const std::string& error) {
                                  // An empty `error` means success. The callback touches no member
                                  // and only logs, with the id cut to its first 8 characters.
                                  if (!error.empty() && alive.lock()) {
                                      Problem("the purchase " + transactionId.substr(0, 8) +
                                              " could not be confirmed (it is delivered again "
                                              "next time): " +
                                              error);
                                  }
                              });
}

void SandboxStore::Fail(const Product& product, PurchaseFailureReason reason) {
    if (auto listener = Listener()) {
        listener->OnPurchaseFailed(product, reason);
    }
}

// Purely a notice: the answer is ignored and no purchase state changes, so the listener must be
// told separately through Fail.
void SandboxStore::TellFailure(const Product& product) {
    if (!options_.showSheet) {
        return;
    }
    StoreSheetContent content;
    content.kind = StoreSheetContent::Kind::Failure;
    content.title = product.metadata.localizedTitle;
    content.texts = StoreTextsFor(Language());
    options_.showSheet(content, [](bool) {});
}

std::string SandboxStore::Language() const {
    return options_.language ? options_.language() : "en";
}

const std::string& SandboxStore::ListingIdOf(const Product& product) const {
    // The index is the distance from the start of products_: the third element gives 2. A copy of
    // a product, or one from before a new initialisation, must not be passed.
    return listingIds_[static_cast<size_t>(&product - products_.data())];
}

const Product* SandboxStore::ProductOfListing(const std::string& listingId) const {
    for (size_t i = 0; i < listingIds_.size(); i++) {
        if (listingIds_[i] == listingId) {
            return &products_[i];
        }
    }
    return nullptr;
}

std::function<void(const StoreSheetContent&, std::function<void(bool)>)>
SandboxStore::EngineSheets() {
    return [](const StoreSheetContent& content, std::function<void(bool)> answer) {
        vorra::engine::Engine* current = vorra::engine::Engine::CurrentOrNull();
        // Without an engine no sheet can be shown, so the answer is no, given before the call
        // returns; InitiatePurchase then reports UserCancelled.
        if (current == nullptr) {
            answer(false);
            return;
        }
        BuildStoreSheet(*current, content).onAnswer = std::move(answer);
    };
}

}  // namespace vorra::services::store
