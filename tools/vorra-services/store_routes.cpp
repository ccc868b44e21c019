/*
 * Answers the store's HTTP requests: listing products, buying one, listing purchases still to be
 * delivered and confirming a delivery. Route() chooses a handler by path and method, and the
 * handler checks the form of the fields before it turns to the catalogue or the purchase store.
 * What goes wrong on the server's side is told in detail to problem_, while the client gets a
 * plain 503. The handlers keep nothing between requests; what a purchase leaves behind is in the
 * purchase store, which links Buy(), Pending() and Confirm().
 */
#include "tools/vorra-services/store_routes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

#include "tools/vorra-services/content_folder.h"
#include "tools/vorra-services/form_request.h"
#include "tools/vorra-services/purchase_store.h"
#include "tools/vorra-services/report_fields.h"
#include "tools/vorra-services/store_catalogue.h"

namespace vorra::services {

namespace {

using http::HttpRequest;
using http::HttpResponse;
using nlohmann::json;

constexpr std::size_t kTransactionIdLength = 32;
constexpr const char* kBadClientId =
    "bad cid: expected 1 to 64 letters, digits or the characters . , - _";

// Capital hex digits are refused, not converted, so an id has to come back exactly as it was given
// out.
bool IsTransactionId(std::string_view text) {
    return text.size() == kTransactionIdLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// HTTP requires a 405 to name the permitted methods in an Allow header; the same text serves the
// message.
HttpResponse WrongMethod(const char* allowed) {
    HttpResponse response = Refuse(405, std::string("use ") + allowed);
    response.SetHeader("Allow", allowed);
    return response;
}

HttpResponse StoreUnavailable() {
    return Refuse(503, "the store is unavailable");
}

}  // namespace

// The purchase store is not owned and must outlive this object; null is allowed and is checked
// where it is needed. The catalogue is not opened here, so a missing file shows up with the first
// request that needs it. problem must hold a function, as it is called without a check.
StoreRoutes::StoreRoutes(PurchaseStore* purchases, std::optional<std::filesystem::path> catalogue,
                         std::size_t maxCatalogueBytes,
                         std::function<void(const std::string&)> problem)
    : purchases_(purchases),
      catalogue_(std::move(catalogue)),
      maxCatalogueBytes_(maxCatalogueBytes),
      problem_(std::move(problem)) {}

HttpResponse StoreRoutes::Route(const HttpRequest& request) const {
    // HEAD runs the same handler as GET and gets the same response from it, body included.
    const bool reads = request.method == "GET" || request.method == "HEAD";
    if (request.path == "/store/products") {
        return reads ? Products(request) : WrongMethod("GET");
    }
    if (request.path == "/store/purchases") {
        if (request.method == "POST") {
            return Buy(request);
        }
        return reads ? Pending(request) : WrongMethod("GET, POST");
    }
    if (request.path == "/store/purchases/confirm") {
        return request.method == "POST" ? Confirm(request) : WrongMethod("POST");
    }
    // Paths are compared whole, so "/store/products/" with a slash at the end also lands here.
    return Refuse(404, "not found");
}

// Each way to nullopt reports exactly one problem line, so callers answer 503 without reporting
// again.
std::optional<StoreCatalogue> StoreRoutes::LoadCatalogue() const {
    if (!catalogue_) {
        problem_("the store has no catalogue");
        return std::nullopt;
    }
    std::string what = "the store catalogue ";
    what += catalogue_->string();
    const ContentLookup lookup = ReadContentFile(*catalogue_, maxCatalogueBytes_);
    if (lookup.outcome != ContentOutcome::Found) {
        // Whatever outcome is neither Found, Absent nor TooLarge is reported as unreadable.
        problem_(what + (lookup.outcome == ContentOutcome::Absent     ? " is missing"
                         : lookup.outcome == ContentOutcome::TooLarge ? " is too large"
                                                                      : " cannot be read"));
        return std::nullopt;
    }
    std::string reason;
    std::optional<StoreCatalogue> catalogue = ParseStoreCatalogue(lookup.content, &reason);
    if (!catalogue) {
        problem_(what + " is invalid: " + reason);
    }
    return catalogue;
}

HttpResponse StoreRoutes::Products(const HttpRequest& request) const {
    const FormFields query = QueryFields(request);
    const std::optional<std::string> store = query.Once("store");
    const std::optional<std::string> language = query.Once("lang");
    // The name must be known before the loop below, where storeIds.at() would throw for any other.
    // The same goes for the language and the texts.
    if (!store || !IsStoreName(*store)) {
        return Refuse(400, "expected store=Desktop, GooglePlay or AppStore");
    }
    if (!language || !IsStoreLanguage(*language)) {
        return Refuse(400, "expected lang=en, de, fr or ru");
    }
    const std::optional<StoreCatalogue> catalogue = LoadCatalogue();
    if (!catalogue) {
        return StoreUnavailable();
    }
    json products = json::array();
    for (const StoreProduct& product : catalogue->products) {
        // at() finds its entry here: store and language were checked above, and ParseProduct()
        // refuses a product that lacks one of them. Both ids are sent, since Buy() expects the
        // store's id and answers with the game's.
        products.push_back({{"id", product.id},
                            {"storeId", product.storeIds.at(*store)},
                            {"title", product.titles.at(*language)},
                            {"description", product.descriptions.at(*language)},
                            {"price", FormatPrice(product.priceCents, product.currency, *language)},
                            {"amount", product.amount}});
    }
    return JsonReply(json{{"products", std::move(products)}}.dump());
}

HttpResponse StoreRoutes::Buy(const HttpRequest& request) const {
    const std::optional<FormFields> form = BodyForm(request);
    if (!form) {
        return Refuse(400, "expected an HTML form (application/x-www-form-urlencoded)");
    }
    const std::optional<std::string> clientId = form->Once("cid");
    const std::optional<std::string> store = form->Once("store");
    const std::optional<std::string> storeId = form->Once("product");
    if (!clientId || !store || !storeId) {
        return Refuse(400, "expected the fields cid, store and product, once each");
    }
    if (!IsValidClientId(*clientId)) {
        return Refuse(400, kBadClientId);
    }
    if (!IsStoreName(*store)) {
        return Refuse(400, "bad store: expected Desktop, GooglePlay or AppStore");
    }
    const std::optional<StoreCatalogue> catalogue = LoadCatalogue();
    if (!catalogue) {
        return StoreUnavailable();
    }
    // Points into catalogue, which therefore has to live until the reply is built.
    const StoreProduct* product = catalogue->FindByStoreId(*store, *storeId);
    if (product == nullptr) {
        return Refuse(400, "bad product: the store sells none of that id");
    }
    if (purchases_ == nullptr) {
        problem_("the store has no purchase store");
        return StoreUnavailable();
    }
    Purchase purchase;
    try {
        // The client names the product by the store's id, but the game's id is recorded. Pending()
        // looks it up by that one, so a store id may change in the catalogue without losing the
        // purchase.
        purchase = purchases_->Record(*clientId, *store, product->id);
    } catch (const PurchaseStoreError& error) {
        problem_(std::string("purchase store: ") + error.what());
        return StoreUnavailable();
    }
    return JsonReply(json{{"transactionId", purchase.transactionId},
                          {"product", product->id},
                          {"amount", product->amount}}
                         .dump());
}

HttpResponse StoreRoutes::Pending(const HttpRequest& request) const {
    const std::optional<std::string> clientId = QueryFields(request).Once("cid");
    // A missing cid and a malformed one get the same answer.
    if (!clientId || !IsValidClientId(*clientId)) {
        return Refuse(400, kBadClientId);
    }
    // Loaded before the purchases are asked for: with a broken catalogue the client gets a 503 and
    // not a list whose amounts are all 0.
    const std::optional<StoreCatalogue> catalogue = LoadCatalogue();
    if (!catalogue) {
        return StoreUnavailable();
    }
    if (purchases_ == nullptr) {
        problem_("the store has no purchase store");
        return StoreUnavailable();
    }
    std::vector<Purchase> pending;
    try {
        pending = purchases_->Unconfirmed(*clientId);
    } catch (const PurchaseStoreError& error) {
        problem_(std::string("purchase store: ") + error.what());
        return StoreUnavailable();
    }
    // Starts as an array so that a client with nothing pending gets [] and not null.
    json list = json::array();
    for (const Purchase& purchase : pending) {
        // A product since taken out of the catalogue is still owed; its amount is not known.
        const StoreProduct* product = catalogue->FindById(purchase.productId);
        // The amount comes from the catalogue as it is now. If a product was bought at 10 and the
        // catalogue has since raised it to 12, it is listed here with 12.
        list.push_back({{"transactionId", purchase.transactionId},
                        {"product", purchase.productId},
                        {"store", purchase.store},
                        {"amount", product != nullptr ? product->amount : 0}});
    }
    return JsonReply(json{{"purchases", std::move(list)}}.dump());
}

// Works without the catalogue, so a delivery can be confirmed even while that file is missing or
// invalid, or after the product was taken out of it.
HttpResponse StoreRoutes::Confirm(const HttpRequest& request) const {
    const std::optional<FormFields> form = BodyForm(request);
    if (!form) {
        return Refuse(400, "expected an HTML form (application/x-www-form-urlencoded)");
    }
    const std::optional<std::string> clientId = form->Once("cid");
    const std::optional<std::string> transactionId = form->Once("transactionId");
    if (!clientId || !transactionId) {
        return Refuse(400, "expected the fields cid and transactionId, once each");
    }
    if (!IsValidClientId(*clientId)) {
        return Refuse(400, kBadClientId);
    }
    if (!IsTransactionId(*transactionId)) {
        return Refuse(400, "bad transactionId: expected 32 lowercase hex digits");
    }
    if (purchases_ == nullptr) {
        problem_("the store has no purchase store");
        return StoreUnavailable();
    }
    bool confirmed = false;
    try {
        // The client id goes along with the transaction id, and an id that does not belong to this
        // client is answered like an unknown one.
        confirmed = purchases_->Confirm(*clientId, *transactionId);
    } catch (const PurchaseStoreError& error) {
        problem_(std::string("purchase store: ") + error.what());
        return StoreUnavailable();
    }
    // False is an answer of the purchase store and gives 404; a store that fails has already led
    // to 503 above, so the client can tell the two apart.
    if (!confirmed) {
        return Refuse(404, "no such purchase of this client");
    }
    return JsonReply(json{{"transactionId", *transactionId}, {"confirmed", true}}.dump());
}

}  // namespace vorra::services
