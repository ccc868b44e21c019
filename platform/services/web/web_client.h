#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorra::services {

// What came back from one request. A network-level failure (no connection, timeout, a reply
// over the size limit, too many redirects, a refused protocol) leaves its text in `error`.
struct WebResponse {
    long status = 0;    // HTTP status; 0 when no reply came
    std::string body;   // the reply as text (cut off and failed when over the limit)
    std::string error;  // the network error text; empty when a reply came
    bool networkOk() const { return error.empty(); }
};

struct WebOptions {
    double connectTimeoutSeconds = 5;
    double totalTimeoutSeconds = 15;
    size_t maxReplyBytes = 256 * 1024;
    int maxRedirects = 3;  // 0 refuses every redirect: a 3xx is then just the reply
};

namespace detail {
class WebCore;
}

// One request in flight, shared between its caller and the client's worker. The worker never
// touches the response the caller reads: it hands its result to the main thread, where it is
// stored and marked done in one step, so a routine polling isDone() sees a complete response.
// Everything here except construction is for the main thread.
class WebRequest {
  public:
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    bool isDone() const { return done_; }
    const WebResponse& response() const { return response_; }
    // Abandons the request: its transfer stops soon and nothing is delivered afterwards, even a
    // completion that is already on its way to the main thread.
    void Cancel();
    bool isCancelled() const { return cancelled_.load(std::memory_order_acquire); }

  private:
    friend class detail::WebCore;
    friend class WebClient;
    explicit WebRequest(std::weak_ptr<detail::WebCore> core) : core_(std::move(core)) {}
    void Deliver(WebResponse response);

    std::weak_ptr<detail::WebCore> core_;
    std::atomic<bool> cancelled_{false};
    bool done_ = false;
    WebResponse response_;
};

// HTTP GET and form POST for the game, never on the main thread. Requests run on the client's
// own worker; each completion is handed to the main thread through the Post function given at
// construction, so the frame loop never waits for the network. Destroying the client cancels what
// is still running and joins the worker; completions already posted then deliver nothing.
class WebClient {
  public:
    // Runs an action on the main thread; called from the worker, so it must be thread-safe
    // (the game passes kiv::engine::Dispatcher::RunOnMainThread).
    using Post = std::function<void(std::function<void()>)>;

    // The worker gives the network library back after this long without a transfer.
    static constexpr double LIBRARY_IDLE_SECONDS = 10;

    explicit WebClient(Post postToMainThread, WebOptions defaults = {},
                       double libraryIdleSeconds = LIBRARY_IDLE_SECONDS);
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    std::shared_ptr<WebRequest> Get(std::string url, std::optional<WebOptions> options = {});
    // The fields are sent in the given order as application/x-www-form-urlencoded.
    std::shared_ptr<WebRequest> PostForm(std::string url,
                                         std::vector<std::pair<std::string, std::string>> fields,
                                         std::optional<WebOptions> options = {});

    // "name=value&..." with every byte outside the unreserved set percent-encoded.
    static std::string EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields);
    // Every byte but the letters, digits and "-._~" as %XX: a form field or a path segment.
    static std::string PercentEncode(std::string_view text);

  private:
    WebOptions defaults_;
    std::shared_ptr<detail::WebCore> core_;
};

// Keeps a request for the lifetime of a scope (a routine's frame) and cancels it when the scope
// ends early, so that a screen torn down mid-request leaves nothing behind.
class WebRequestGuard {
  public:
    WebRequestGuard() = default;
    explicit WebRequestGuard(std::shared_ptr<WebRequest> request) : request_(std::move(request)) {}
    ~WebRequestGuard() { Reset(); }
    WebRequestGuard(WebRequestGuard&& other) noexcept : request_(std::move(other.request_)) {}
    WebRequestGuard& operator=(WebRequestGuard&& other) noexcept;
    WebRequestGuard(const WebRequestGuard&) = delete;
    WebRequestGuard& operator=(const WebRequestGuard&) = delete;

    const std::shared_ptr<WebRequest>& get() const { return request_; }
    WebRequest* operator->() const { return request_.get(); }
    explicit operator bool() const { return request_ != nullptr; }
    // Cancels the held request (if it has not been delivered) and holds nothing.
    void Reset();
    // Gives the request up without cancelling it.
    std::shared_ptr<WebRequest> Release() { return std::move(request_); }

  private:
    std::shared_ptr<WebRequest> request_;
};

}  // namespace vorra::services
