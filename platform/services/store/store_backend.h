#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/store/sandbox_replies.h"
#include "platform/services/web/web_calls.h"

namespace vorra::services::store {

// The server side of the sandbox store. Every answer comes later, on the main thread, with an
// empty `error` when it succeeded; an answer never comes after the backend is destroyed.
class StoreBackend {
  public:
    template <typename T>
    struct Answer {
        std::optional<T> value;
        std::string error;
    };
    using Listings = Answer<std::vector<StoreListing>>;
    using Bought = Answer<Receipt>;
    using Owed = Answer<std::vector<Receipt>>;

    virtual ~StoreBackend() = default;
    virtual void FetchProducts(const std::string& storeName, const std::string& language,
                               std::function<void(Listings)> done) = 0;
    // Records a purchase of the product of this id in the store under the client id.
    virtual void RecordPurchase(const std::string& clientId, const std::string& storeName,
                                const std::string& storeProductId,
                                std::function<void(Bought)> done) = 0;
    virtual void FetchUnconfirmed(const std::string& clientId, const std::string& storeName,
                                  std::function<void(Owed)> done) = 0;
    virtual void Confirm(const std::string& clientId, const std::string& transactionId,
                         std::function<void(std::string error)> done) = 0;
};

// The backend on the game's services: /store/products, /store/purchases and
// /store/purchases/confirm under the base address. No redirect is followed, replies are bounded.
class ServicesStoreBackend final : public StoreBackend {
  public:
    // An address that is no service base makes every call fail with that reason.
    ServicesStoreBackend(const std::string& servicesUrl, WebClient::Post postToMainThread);

    void FetchProducts(const std::string& storeName, const std::string& language,
                       std::function<void(Listings)> done) override;
    void RecordPurchase(const std::string& clientId, const std::string& storeName,
                        const std::string& storeProductId,
                        std::function<void(Bought)> done) override;
    void FetchUnconfirmed(const std::string& clientId, const std::string& storeName,
                          std::function<void(Owed)> done) override;
    void Confirm(const std::string& clientId, const std::string& transactionId,
                 std::function<void(std::string error)> done) override;

    static WebOptions Options();

  private:
    std::optional<std::string> base_;
    std::unique_ptr<WebCalls> calls_;
};

// The reason a reply is no success: a network failure's text or "HTTP status N"; empty for 2xx.
std::string ReplyProblem(const WebResponse& reply);

}  // namespace vorra::services::store
