#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tools/vorra-services/http/http_message.h"

namespace vorra::services {

class PurchaseStore;
struct StoreCatalogue;

// The sandbox store, where no money moves: the game lists the products and buys them as it
// would in a real store, and delivers what it bought.
// - GET /store/products?store=NAME&lang=LL answers {"products": [{"id", "storeId", "title",
//   "description", "price", "amount"}, ...]} in catalogue order, the price text as a player of
//   LL reads it. An unknown store or language is 400.
// - POST /store/purchases with the form fields cid, store and product (the store's id of it) in
//   its body records the purchase and answers {"transactionId", "product", "amount"}.
// - GET /store/purchases?cid=CID answers the client's unconfirmed purchases, oldest first:
//   {"purchases": [{"transactionId", "product", "store", "amount"}, ...]}.
// - POST /store/purchases/confirm with the form fields cid and transactionId marks the
//   purchase delivered (again is fine): 200, or 404 when the client has no such purchase.
// Bad fields are 400; a catalogue that is missing or invalid, or a failing purchase store, is
// 503 and a problem line. The catalogue is read anew on every request.
class StoreRoutes {
  public:
    // Without a catalogue file or a purchase store, the routes that need them answer 503.
    StoreRoutes(PurchaseStore* purchases, std::optional<std::filesystem::path> catalogue,
                std::size_t maxCatalogueBytes, std::function<void(const std::string&)> problem);

    // Any request whose path starts with "/store/".
    http::HttpResponse Route(const http::HttpRequest& request) const;

  private:
    http::HttpResponse Products(const http::HttpRequest& request) const;
    http::HttpResponse Buy(const http::HttpRequest& request) const;
    http::HttpResponse Pending(const http::HttpRequest& request) const;
    http::HttpResponse Confirm(const http::HttpRequest& request) const;
    // The catalogue, or nullopt after a problem line.
    std::optional<StoreCatalogue> LoadCatalogue() const;

    PurchaseStore* purchases_;
    std::optional<std::filesystem::path> catalogue_;
    std::size_t maxCatalogueBytes_;
    std::function<void(const std::string&)> problem_;
};

}  // namespace vorra::services
