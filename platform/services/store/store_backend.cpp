/*
 * Sends the four store operations as web requests under one normalised base address and turns each
 * reply into a value or an error text. The two fetches and RecordPurchase share a path: the reply
 * goes through ReplyProblem for transport and status, then AnswerOf lets a reader parse the body.
 * Confirm needs only success, so it stops after ReplyProblem and ignores the body. Whether calls_
 * exists decides in each operation if a request can be made at all.
 */
#include "platform/services/store/store_backend.h"

#include <utility>

#include "platform/services/web/service_address.h"
#include "platform/services/web/web_client.h"

namespace vorra::services::store {

namespace {

constexpr const char* kNoAddress = "no usable services address";

// The answer of a reply that reads as T through `read`, or its problem.
template <typename T, typename Read>
StoreBackend::Answer<T> AnswerOf(const WebResponse& reply, Read read) {
    // The body is read only once ReplyProblem finds nothing: a 404 gives "HTTP status 404" and
    // `read` is not called, while a 200 whose body `read` refuses gives the prefix below plus the
    // reason it left.
    StoreBackend::Answer<T> answer;
    answer.error = ReplyProblem(reply);
    if (answer.error.empty()) {
        std::string reason;
        answer.value = read(reply.body, reason);
        if (!answer.value) {
            answer.error = "the store's reply is invalid: " + reason;
        }
    }
    return answer;
}

}  // namespace

std::string ReplyProblem(const WebResponse& reply) {
    if (!reply.networkOk()) {
        return reply.error;
    }
    // A redirect status fails here too, so a 302 reads as "HTTP status 302" and its body is not
    // parsed.
    if (reply.status < 200 || reply.status > 299) {
        return "HTTP status " + std::to_string(reply.status);
    }
    return {};
}

WebOptions ServicesStoreBackend::Options() {
    WebOptions options;
    options.maxReplyBytes = MAX_STORE_REPLY_BYTES;
    options.maxRedirects = 0;
    return options;
}

ServicesStoreBackend::ServicesStoreBackend(const std::string& servicesUrl,
                                           WebClient::Post postToMainThread)
    : base_(NormalizeServiceAddress(servicesUrl)) {
    // calls_ exists only when base_ holds an address, which is why the methods below test calls_
    // alone before they dereference base_.
    if (base_) {
        calls_ = std::make_unique<WebCalls>(std::move(postToMainThread), Options());
    }
}

void ServicesStoreBackend::FetchProducts(const std::string& storeName, const std::string& language,
                                         std::function<void(Listings)> done) {
    if (!calls_) {
        done(Listings{std::nullopt, kNoAddress});
        return;
    }
    std::string url = *base_;
    url += "/store/products?";
    url += WebClient::EncodeForm({{"store", storeName}, {"lang", language}});
    calls_->Get(std::move(url), [done = std::move(done)](const WebResponse& reply) {
        done(AnswerOf<std::vector<StoreListing>>(reply, ReadListings));
    });
}

void ServicesStoreBackend::RecordPurchase(const std::string& clientId, const std::string& storeName,
                                          const std::string& storeProductId,
                                          std::function<void(Bought)> done) {
    if (!calls_) {
        done(Bought{std::nullopt, kNoAddress});
        return;
    }
    calls_->PostForm(*base_ + "/store/purchases",
                     {{"cid", clientId}, {"store", storeName}, {"product", storeProductId}},
                     [done = std::move(done)](const WebResponse& reply) {
                         done(AnswerOf<Receipt>(reply, ReadReceipt));
                     });
}

void ServicesStoreBackend::FetchUnconfirmed(const std::string& clientId,
                                            const std::string& storeName,
                                            std::function<void(Owed)> done) {
    if (!calls_) {
        done(Owed{std::nullopt, kNoAddress});
        return;
    }
    std::string url = *base_;
    url += "/store/purchases?";
    url += WebClient::EncodeForm({{"cid", clientId}});
    // Only the client id is sent; the store name is applied while reading the reply. It is
    // captured by value because the caller's string may be gone by then, whereas the inner lambda
    // can refer to that copy, being used only within AnswerOf.
    calls_->Get(std::move(url), [done = std::move(done), storeName](const WebResponse& reply) {
        done(AnswerOf<std::vector<Receipt>>(
            reply, [&storeName](std::string_view body, std::string& reason) {
                return ReadPendingPurchases(body, storeName, reason);
            }));
    });
}

void ServicesStoreBackend::Confirm(const std::string& clientId, const std::string& transactionId,
                                   std::function<void(std::string error)> done) {
    if (!calls_) {
        done(kNoAddress);
        return;
    }
    calls_->PostForm(
        *base_ + "/store/purchases/confirm", {{"cid", clientId}, {"transactionId", transactionId}},
        [done = std::move(done)](const WebResponse& reply) { done(ReplyProblem(reply)); });
}

}  // namespace vorra::services::store
