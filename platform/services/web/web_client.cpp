#include "platform/services/web/web_client.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/core/device.h"
#include "platform/core/first_frame_gate.h"
#include "platform/core/log.h"
#include "platform/services/web/curl_library.h"

namespace vorra::services {

namespace {

constexpr const char* ALLOWED_PROTOCOLS = "http,https";
// How long the worker sleeps in curl_multi_poll when nothing wakes it; wake-ups make new
// requests, cancellations and shutdown immediate, so this only bounds a lost wake-up.
constexpr int POLL_MILLISECONDS = 1000;
constexpr long MAX_HOST_CONNECTIONS = 6;

long Milliseconds(double seconds) {
    if (!(seconds > 0)) {
        return 1;  // curl reads 0 as "no timeout"; a non-positive value means "at once"
    }
    return static_cast<long>(std::min(std::ceil(seconds * 1000.0), 86'400'000.0));
}

std::string TooLargeText(size_t limit) {
    return "reply larger than " + std::to_string(limit) + " bytes";
}

}  // namespace

namespace detail {

// One transfer on the worker: the easy handle and what its callbacks collect.
struct Transfer {
    std::shared_ptr<WebRequest> request;
    WebOptions options;
    std::string url;
    std::optional<std::string> form;  // a POST body when set
    CURL* easy = nullptr;
    WebResponse response;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

// The worker's side of a client: a single thread driving one curl multi handle. One thread
// multiplexes every transfer of the game (there are only ever a few, and they spend their time
// waiting on the network), so there is no pool to size and no thread per request;
// curl_multi_wakeup interrupts the poll, so a new request, a cancellation or the shutdown is
// acted on at once rather than at the next timeout. The worker holds the library and the multi
// handle only while it has work: it takes them with the first request after the first frame is
// out, so that a client costs the thread that makes it nothing and the start-up does not wait
// for it, and gives them back (closing the connections it kept alive) once nothing has run for
// the idle time, sleeping until the next request.
class WebCore {
  public:
    WebCore(WebClient::Post post, double idleSeconds)
        : post_(std::move(post)), idleSeconds_(idleSeconds) {
        userAgent_ = "Vorra/" + std::string(Device::AppVersion());
    }
    WebCore(const WebCore&) = delete;
    WebCore& operator=(const WebCore&) = delete;

    void Start() {
        worker_ = std::thread([this] { Run(); });
    }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            for (auto& transfer : incoming_) {
                transfer->request->cancelled_.store(true, std::memory_order_release);
            }
        }
        Wake();
        if (worker_.joinable()) {
            worker_.join();
        }
    }

    void Submit(std::unique_ptr<Transfer> transfer) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                transfer->request->cancelled_.store(true, std::memory_order_release);
                return;
            }
            if (!failed_) {
                incoming_.push_back(std::move(transfer));
                WakeLocked();
                return;
            }
        }
        Fail(*transfer);
    }

    void Wake() {
        std::lock_guard lock(mutex_);
        WakeLocked();
    }

  private:
    // Without a multi handle the worker sleeps on work_ (or has not yet looked for work).
    void WakeLocked() {
        if (multi_ != nullptr) {
            curl_->curl_multi_wakeup(multi_);
        }
        work_.notify_all();
    }

    void Fail(Transfer& transfer) {
        transfer.response.error = "the network library could not start";
        Finish(transfer);
    }

    // On the worker: the library and the multi handle, or every request waiting and to come
    // failed.
    bool StartLibrary() {
        hold_.emplace();
        const CurlLibrary* curl = hold_->get();
        CURLM* multi = curl != nullptr ? curl->curl_multi_init() : nullptr;
        if (multi != nullptr) {
            // A burst of requests queues behind a few connections per host, as a browser's
            // would, instead of flooding a small service; the queued wait counts towards each
            // request's total timeout.
            curl->curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, MAX_HOST_CONNECTIONS);
        }
        std::vector<std::unique_ptr<Transfer>> waiting;
        {
            std::lock_guard lock(mutex_);
            curl_ = curl;
            multi_ = multi;
            failed_ = multi == nullptr;
            if (failed_) {
                waiting.swap(incoming_);
            }
        }
        for (auto& transfer : waiting) {
            Fail(*transfer);
        }
        return multi != nullptr;
    }

    // On the worker, with no transfer left: the multi handle and the hold go back.
    void StopLibrary() {
        CURLM* multi = nullptr;
        const CurlLibrary* curl = nullptr;
        {
            std::lock_guard lock(mutex_);
            multi = std::exchange(multi_, nullptr);
            curl = std::exchange(curl_, nullptr);
        }
        if (multi != nullptr) {
            curl->curl_multi_cleanup(multi);
        }
        hold_.reset();
    }

    static size_t OnData(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        if (transfer->request->isCancelled()) {
            return 0;  // aborts the transfer
        }
        const size_t limit = transfer->options.maxReplyBytes;
        const size_t room = limit - std::min(limit, transfer->response.body.size());
        if (bytes > room) {
            transfer->response.body.append(data, room);
            transfer->tooLarge = true;
            return 0;
        }
        transfer->response.body.append(data, bytes);
        return bytes;
    }

    void Run() {
        if (!FirstFrameGate::Wait()) {
            // The program is ending: the library is not loaded just to be unloaded, and the
            // stop cancels whatever was asked.
            std::unique_lock lock(mutex_);
            work_.wait(lock, [this] { return stopping_; });
            return;
        }
        while (true) {
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [this] { return stopping_ || !incoming_.empty(); });
                if (stopping_) {
                    break;
                }
            }
            if (!StartLibrary()) {
                return;  // Submit answers every request at once
            }
            const bool stopped = Drive();
            StopLibrary();
            if (stopped) {
                break;
            }
        }
    }

    // Runs transfers until the client stops (true) or nothing has run for the idle time.
    bool Drive() {
        using Clock = std::chrono::steady_clock;
        const auto idleTime = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(std::max(0.0, idleSeconds_)));
        auto busyAt = Clock::now();
        bool stopped = false;
        while (true) {
            std::vector<std::unique_ptr<Transfer>> arrived;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) {
                    stopped = true;
                    break;
                }
                arrived.swap(incoming_);
                const auto now = Clock::now();
                if (!arrived.empty() || !active_.empty()) {
                    busyAt = now;
                } else if (now - busyAt >= idleTime) {
                    // A request submitted from here on wakes the worker through work_.
                    break;
                }
            }
            for (auto& transfer : arrived) {
                Begin(std::move(transfer));
            }
            DropCancelled();

            int running = 0;
            curl_->curl_multi_perform(multi_, &running);
            CollectFinished();

            const auto idleLeft =
                std::chrono::ceil<std::chrono::milliseconds>(idleTime - (Clock::now() - busyAt));
            const int wait = active_.empty() ? static_cast<int>(std::clamp<long long>(
                                                   idleLeft.count(), 1, POLL_MILLISECONDS))
                                             : POLL_MILLISECONDS;
            int ready = 0;
            curl_->curl_multi_poll(multi_, nullptr, 0, wait, &ready);
        }
        for (auto& transfer : active_) {
            transfer->request->cancelled_.store(true, std::memory_order_release);
            curl_->curl_multi_remove_handle(multi_, transfer->easy);
            curl_->curl_easy_cleanup(transfer->easy);
        }
        active_.clear();
        return stopped;
    }

    void Begin(std::unique_ptr<Transfer> transfer) {
        if (transfer->request->isCancelled()) {
            return;
        }
        CURL* easy = curl_->curl_easy_init();
        if (easy == nullptr) {
            transfer->response.error = "the network library could not start a transfer";
            Finish(*transfer);
            return;
        }
        transfer->easy = easy;
        const WebOptions& o = transfer->options;
        curl_->curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
        curl_->curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
        curl_->curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_->curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
        curl_->curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, ALLOWED_PROTOCOLS);
        curl_->curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, ALLOWED_PROTOCOLS);
        curl_->curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                                Milliseconds(o.connectTimeoutSeconds));
        curl_->curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(o.totalTimeoutSeconds));
        curl_->curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent_.c_str());
        curl_->curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebCore::OnData);
        curl_->curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        // An announced length over the limit is refused before any of it is read.
        curl_->curl_easy_setopt(
            easy, CURLOPT_MAXFILESIZE_LARGE,
            static_cast<curl_off_t>(std::min<size_t>(o.maxReplyBytes, INT64_MAX)));
        if (o.maxRedirects > 0) {
            curl_->curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
            curl_->curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(o.maxRedirects));
        } else {
            curl_->curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        }
        if (transfer->form) {
            curl_->curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_->curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                    static_cast<curl_off_t>(transfer->form->size()));
            curl_->curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, transfer->form->c_str());
        }
        if (curl_->curl_multi_add_handle(multi_, easy) != CURLM_OK) {
            curl_->curl_easy_cleanup(easy);
            transfer->easy = nullptr;
            transfer->response.error = "the network library refused the transfer";
            Finish(*transfer);
            return;
        }
        active_.push_back(std::move(transfer));
    }

    void DropCancelled() {
        std::erase_if(active_, [this](const std::unique_ptr<Transfer>& transfer) {
            if (!transfer->request->isCancelled()) {
                return false;
            }
            curl_->curl_multi_remove_handle(multi_, transfer->easy);
            curl_->curl_easy_cleanup(transfer->easy);
            return true;
        });
    }

    void CollectFinished() {
        int left = 0;
        while (CURLMsg* message = curl_->curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            auto found = std::find_if(active_.begin(), active_.end(),
                                      [easy](const auto& t) { return t->easy == easy; });
            if (found == active_.end()) {
                continue;
            }
            std::unique_ptr<Transfer> transfer = std::move(*found);
            active_.erase(found);
            long status = 0;
            curl_->curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            transfer->response.status = status;
            if (transfer->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                transfer->response.error = TooLargeText(transfer->options.maxReplyBytes);
            } else if (result != CURLE_OK) {
                transfer->response.error = transfer->errorBuffer[0] != '\0'
                                               ? std::string(transfer->errorBuffer)
                                               : std::string(curl_->curl_easy_strerror(result));
            }
            curl_->curl_multi_remove_handle(multi_, easy);
            curl_->curl_easy_cleanup(easy);
            transfer->easy = nullptr;
            if (!transfer->request->isCancelled()) {
                Finish(*transfer);
            }
        }
    }

    // Hands the result to the main thread; the request decides there whether it still wants it.
    void Finish(Transfer& transfer) {
        if (!post_) {
            return;
        }
        std::shared_ptr<WebRequest> request = transfer.request;
        try {
            post_([request, response = std::move(transfer.response)]() mutable {
                request->Deliver(std::move(response));
            });
        } catch (const std::exception& e) {
            Log::Error(std::string("web request: the result could not be posted: ") + e.what());
        }
    }

    WebClient::Post post_;
    double idleSeconds_;
    std::optional<CurlHold> hold_;  // worker only
    // Set by the worker, under mutex_, before it handles a transfer, and cleared when it idles.
    const CurlLibrary* curl_ = nullptr;
    CURLM* multi_ = nullptr;
    std::string userAgent_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable work_;  // a request arrived or the client stops
    bool stopping_ = false;
    bool failed_ = false;  // the library could not start: every request fails at once
    std::vector<std::unique_ptr<Transfer>> incoming_;  // guarded by mutex_
    std::vector<std::unique_ptr<Transfer>> active_;    // worker only
};

}  // namespace detail

void WebRequest::Cancel() {
    if (cancelled_.exchange(true, std::memory_order_acq_rel)) {
        return;
    }
    if (auto core = core_.lock()) {
        core->Wake();
    }
}

void WebRequest::Deliver(WebResponse response) {
    // A client that is gone has cancelled everything it ran, even completions already posted.
    if (core_.expired()) {
        cancelled_.store(true, std::memory_order_release);
    }
    if (isCancelled() || done_) {
        return;
    }
    response_ = std::move(response);
    done_ = true;
}

WebClient::WebClient(Post postToMainThread, WebOptions defaults, double libraryIdleSeconds)
    : defaults_(defaults),
      core_(std::make_shared<detail::WebCore>(std::move(postToMainThread), libraryIdleSeconds)) {
    core_->Start();
}

WebClient::~WebClient() {
    core_->Stop();
}

std::shared_ptr<WebRequest> WebClient::Get(std::string url, std::optional<WebOptions> options) {
    std::shared_ptr<WebRequest> request(new WebRequest(core_));
    auto transfer = std::make_unique<detail::Transfer>();
    transfer->request = request;
    transfer->options = options.value_or(defaults_);
    transfer->url = std::move(url);
    core_->Submit(std::move(transfer));
    return request;
}

std::shared_ptr<WebRequest> WebClient::PostForm(
    std::string url, std::vector<std::pair<std::string, std::string>> fields,
    std::optional<WebOptions> options) {
    std::shared_ptr<WebRequest> request(new WebRequest(core_));
    auto transfer = std::make_unique<detail::Transfer>();
    transfer->request = request;
    transfer->options = options.value_or(defaults_);
    transfer->url = std::move(url);
    transfer->form = EncodeForm(fields);
    core_->Submit(std::move(transfer));
    return request;
}

std::string WebClient::PercentEncode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
            byte == '~') {
            escaped += c;
        } else {
            escaped += '%';
            escaped += HEX[byte >> 4];
            escaped += HEX[byte & 0xf];
        }
    }
    return escaped;
}

std::string WebClient::EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    bool first = true;
    for (const auto& [name, value] : fields) {
        if (!first) {
            body += '&';
        }
        first = false;
        body += PercentEncode(name);
        body += '=';
        body += PercentEncode(value);
    }
    return body;
}

WebRequestGuard& WebRequestGuard::operator=(WebRequestGuard&& other) noexcept {
    if (this != &other) {
        Reset();
        request_ = std::move(other.request_);
    }
    return *this;
}

void WebRequestGuard::Reset() {
    if (request_ != nullptr && !request_->isDone()) {
        request_->Cancel();
    }
    request_.reset();
}

}  // namespace vorra::services
