#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/web/web_client.h"

namespace vorra::services {

// Requests answered by a callback: each reply (or network failure) is handed to its `done` on
// the main thread as soon as it arrives, through the game's Post. The calls run on a web client
// of their own. Everything here is for the main thread.
class WebCalls {
  public:
    using Done = std::function<void(const WebResponse&)>;

    explicit WebCalls(WebClient::Post postToMainThread, WebOptions defaults = {});
    ~WebCalls();
    WebCalls(const WebCalls&) = delete;
    WebCalls& operator=(const WebCalls&) = delete;

    // Start a request and answer its ticket, which Cancel takes. After Shutdown, `done` runs
    // at once with the error "shut down", and the answer is 0.
    uint64_t Get(std::string url, Done done, std::optional<WebOptions> options = {});
    uint64_t PostForm(std::string url, std::vector<std::pair<std::string, std::string>> fields,
                      Done done, std::optional<WebOptions> options = {});
    // Drops a call: its request stops and `done` never runs. Unknown tickets are ignored.
    void Cancel(uint64_t ticket);
    // Cancels every call and joins the client's worker.
    void Shutdown();
    bool isShutDown() const { return client_ == nullptr; }

  private:
    struct Calls;
    uint64_t Track(std::shared_ptr<WebRequest> request, Done done);
    uint64_t FailNow(const Done& done);

    std::shared_ptr<Calls> calls_;
    std::unique_ptr<WebClient> client_;
};

}  // namespace vorra::services
