/*
 * Keeps a list that pairs each started request with its callback, and answers from it on the main
 * thread. A request goes to the web client first and is then listed under a ticket. When its
 * result is posted back, the reply is stored in the request, and the list is then searched for
 * finished requests whose callbacks are due. Cancelling or shutting down removes entries, so their
 * callbacks never run.
 */
#include "platform/services/web/web_calls.h"

#include <algorithm>

namespace vorra::services {

// The calls in flight; main thread only. Shared with the completions on their way to the main
// thread, which find it gone once the calls are.
struct WebCalls::Calls {
    struct Call {
        uint64_t ticket;
        std::shared_ptr<WebRequest> request;
        Done done;
    };
    std::vector<Call> running;
    // Starts at 1 because 0 is the answer of a call made after shutdown.
    uint64_t nextTicket = 1;

    // Answers the calls whose replies have arrived; each leaves the list before its `done`
    // runs, so that `done` may start the next call.
    void AnswerArrived() {
        // The search starts afresh each round, since `done` may add or cancel calls and so
        // invalidate iterators. With tickets 1 and 3 finished, 1 is answered, then a new search
        // finds 3.
        while (true) {
            const auto arrived = std::find_if(running.begin(), running.end(), [](const Call& call) {
                return call.request->isDone();
            });
            if (arrived == running.end()) {
                return;
            }
            Call call = std::move(*arrived);
            running.erase(arrived);
            call.done(call.request->response());
        }
    }
};

WebCalls::WebCalls(WebClient::Post postToMainThread, WebOptions defaults)
    : calls_(std::make_shared<Calls>()) {
    // Weak, so that a completion still queued does not keep the list alive after its owner.
    std::weak_ptr<Calls> calls = calls_;
    client_ = std::make_unique<WebClient>(
        [post = std::move(postToMainThread), calls](std::function<void()> deliver) {
            post([deliver = std::move(deliver), calls] {
                // Must come first: it marks the request done, which AnswerArrived looks for.
                deliver();
                if (const auto alive = calls.lock()) {
                    alive->AnswerArrived();
                }
            });
        },
        defaults);
}

WebCalls::~WebCalls() {
    Shutdown();
}

uint64_t WebCalls::Get(std::string url, Done done, std::optional<WebOptions> options) {
    if (!client_) {
        return FailNow(done);
    }
    return Track(client_->Get(std::move(url), options), std::move(done));
}

uint64_t WebCalls::PostForm(std::string url,
                            std::vector<std::pair<std::string, std::string>> fields, Done done,
                            std::optional<WebOptions> options) {
    if (!client_) {
        return FailNow(done);
    }
    return Track(client_->PostForm(std::move(url), std::move(fields), options), std::move(done));
}

uint64_t WebCalls::Track(std::shared_ptr<WebRequest> request, Done done) {
    const uint64_t ticket = calls_->nextTicket++;
    calls_->running.push_back({ticket, std::move(request), std::move(done)});
    return ticket;
}

uint64_t WebCalls::FailNow(const Done& done) {
    WebResponse response;
    response.error = "shut down";
    // Runs before the caller has the returned 0.
    done(response);
    return 0;
}

void WebCalls::Cancel(uint64_t ticket) {
    auto& running = calls_->running;
    const auto found =
        std::find_if(running.begin(), running.end(),
                     [ticket](const Calls::Call& call) { return call.ticket == ticket; });
    if (found != running.end()) {
        found->request->Cancel();
        running.erase(found);
    }
}

void WebCalls::Shutdown() {
    // A second run, as from the destructor after an explicit call, finds an empty list and no
    // client.
    for (auto& call : calls_->running) {
        call.request->Cancel();
    }
    calls_->running.clear();
    client_.reset();
}

}  // namespace vorra::services
