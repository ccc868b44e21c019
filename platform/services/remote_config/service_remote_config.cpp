/*
 * Fetches a document of text values over HTTP, keeps the last good one in a file and serves its
 * values in two stages: fetched_ holds what arrived, active_ what GetValue reads. FetchAsync keeps
 * at most one request running and collects continuations in waiting_. The web client's completion
 * is passed to the worker, where OnDelivered parses, caches and publishes the values and then
 * answers those waiting. mutex_ guards the state that callers and the worker share, and it is not
 * held while continuations run.
 */
#include "platform/services/remote_config/service_remote_config.h"

#include <exception>
#include <utility>

#include "platform/core/log.h"
#include "platform/engine/prefs/atomic_file.h"
#include "platform/engine/prefs/data_folder.h"
#include "platform/services/remote_config/remote_config_cache.h"
#include "platform/services/web/service_address.h"
#include "platform/services/web/web_client.h"

namespace vorra::services {

namespace {

constexpr std::string_view LOG_PREFIX = "remote configuration: ";
// Temporaries of a cache write that a killed process left behind go at the next start.
constexpr auto STALE_TEMPORARY_AGE = std::chrono::hours(1);
// The start of a refused address that the log shows.
constexpr std::size_t MAX_SHOWN_ADDRESS = 120;

FetchOutcome Completed() {
    FetchOutcome outcome;
    outcome.completed = true;
    return outcome;
}

FetchOutcome Faulted(std::string text) {
    FetchOutcome outcome = Completed();
    outcome.faulted = true;
    outcome.exception = std::move(text);
    return outcome;
}

FetchOutcome Cancelled() {
    FetchOutcome outcome = Completed();
    outcome.cancelled = true;
    return outcome;
}

// Runs once, at construction. Without a result the object still serves cached values, and a fetch
// that would need the network ends as faulted.
std::optional<std::string> DocumentUrl(const std::string& servicesUrl) {
    const ServiceAddressCheck check = CheckServiceAddress(servicesUrl);
    if (!check.normal) {
        const std::string shown = servicesUrl.size() > MAX_SHOWN_ADDRESS
                                      ? servicesUrl.substr(0, MAX_SHOWN_ADDRESS) + "..."
                                      : servicesUrl;
        Log::Warning(std::string(LOG_PREFIX) + "the services address " + shown + " " +
                     check.problem + "; nothing can be fetched");
        return std::nullopt;
    }
    return *check.normal + std::string(ServiceRemoteConfig::DOCUMENT_PATH);
}

WebOptions FetchOptions() {
    WebOptions options;
    // The same limit that ParseRemoteConfig applies to the document.
    options.maxReplyBytes = MAX_REMOTE_CONFIG_BYTES;
    options.maxRedirects = 0;  // the document is the services' own, never another address's
    return options;
}

// Exceptions stop here, so one failing continuation does not keep the others of its batch from
// running. An empty continuation is allowed and skipped.
void Run(const std::function<void(const FetchOutcome&)>& continuation,
         const FetchOutcome& outcome) {
    if (!continuation) {
        return;
    }
    try {
        continuation(outcome);
    } catch (const std::exception& error) {
        Log::Error(std::string(LOG_PREFIX) + "a fetch's continuation failed: " + error.what());
    } catch (...) {
        Log::Error(std::string(LOG_PREFIX) + "a fetch's continuation failed");
    }
}

}  // namespace

std::optional<std::filesystem::path> ServiceRemoteConfig::DefaultCacheFile() {
    try {
        return UseDataFolder() / CACHE_FILE_NAME;
    } catch (const DataFolderError& error) {
        Log::Warning(std::string(LOG_PREFIX) + "no cache: " + error.what());
        return std::nullopt;
    }
}

ServiceRemoteConfig::ServiceRemoteConfig(std::string servicesUrl,
                                         std::optional<std::filesystem::path> cacheFile)
    : url_(DocumentUrl(servicesUrl)), cacheFile_(std::move(cacheFile)) {
    if (cacheFile_) {
        RemoveStaleTemporaryFiles(*cacheFile_, STALE_TEMPORARY_AGE);
        std::string error;
        if (std::optional<RemoteConfigCache> cache = ReadRemoteConfigCache(*cacheFile_, error)) {
            fetched_ = std::move(cache->values);
            fetchedAt_ = cache->fetchedAt;
            // Cached values are only pending: GetValue gives empty text for them until
            // ActivateFetched is called.
            pending_ = true;
        } else if (!error.empty()) {
            Log::Warning(std::string(LOG_PREFIX) + "the cache " + cacheFile_->string() +
                         " is ignored: " + error);
        }
    }
    // Completions go to the worker rather than the main thread: the continuations run there.
    web_ = std::make_unique<WebClient>(
        [this](std::function<void()> deliver) {
            // Both steps run in one worker task, so OnDelivered looks at the request only after
            // deliver has returned.
            worker_.Submit([this, deliver = std::move(deliver)] {
                deliver();
                OnDelivered();
            });
        },
        FetchOptions());
}

ServiceRemoteConfig::~ServiceRemoteConfig() {
    std::vector<Continuation> abandoned;
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a later FetchAsync is answered as cancelled and does not reach
        // for web_, which is about to go.
        stopping_ = true;
        if (request_) {
            request_->Cancel();
        }
        // Taking the list here leaves nothing for an OnDelivered still on the worker, so no
        // continuation is answered twice.
        abandoned.swap(waiting_);
    }
    web_.reset();  // joins its worker: nothing is handed over after this
    // Queued before Stop(), which runs what is still in the queue before the thread ends.
    RunOnWorker(std::move(abandoned), Cancelled());
    worker_.Stop();
}

void ServiceRemoteConfig::FetchAsync(std::chrono::seconds cacheExpiration,
                                     std::function<void(const FetchOutcome&)> continuation) {
    std::unique_lock lock(mutex_);
    if (stopping_) {
        // Only a continuation run by the destructor can still ask.
        lock.unlock();
        // Stop() also runs tasks queued while it empties the queue, so this continuation still
        // gets its answer.
        RunOnWorker({std::move(continuation)}, Cancelled());
        return;
    }
    // A caller that arrives during a request shares its outcome, whatever cacheExpiration it
    // passed.
    if (request_) {
        waiting_.push_back(std::move(continuation));
        return;
    }
    // Tested before the address, so fresh cached values complete the fetch even when the services
    // address was refused.
    if (IsFresh(cacheExpiration)) {
        lock.unlock();
        RunOnWorker({std::move(continuation)}, Completed());
        return;
    }
    if (!url_) {
        lock.unlock();
        RunOnWorker({std::move(continuation)},
                    Faulted(std::string(LOG_PREFIX) +
                            "no fetch: the services address is not an http or https address"));
        return;
    }
    waiting_.push_back(std::move(continuation));
    // Under the lock: a completion handed over at once must find the request it is for.
    request_ = web_->Get(*url_);
}

bool ServiceRemoteConfig::ActivateFetched() {
    std::lock_guard lock(mutex_);
    if (!pending_) {
        return false;
    }
    // The whole map is replaced: a key absent from the new document reads as empty text
    // afterwards, even if it had a value before.
    active_ = fetched_;
    pending_ = false;
    return true;
}

std::string ServiceRemoteConfig::GetValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto found = active_.find(key);
    return found == active_.end() ? std::string() : found->second;
}

// Runs on the worker. The lock is taken only to copy the request pointer and later to publish, so
// parsing and the file write do not hold up GetValue. Until request_ is cleared, new FetchAsync
// calls join waiting_ and are answered by this same run.
void ServiceRemoteConfig::OnDelivered() {
    std::shared_ptr<WebRequest> request;
    {
        std::lock_guard lock(mutex_);
        request = request_;
    }
    // A cancelled request delivers nothing, and only one runs at a time.
    if (!request || !request->isDone()) {
        return;
    }
    std::string fault;
    std::optional<RemoteConfigValues> values = ValuesOf(*request, fault);
    // One time for both the file and fetchedAt_, so freshness is judged alike in this run and
    // after a restart, apart from the fraction of a second the file drops.
    const Clock::time_point now = Clock::now();
    if (values) {
        KeepInCache(*values, now);
    } else {
        Log::Warning(fault);
    }
    std::vector<Continuation> continuations;
    {
        std::lock_guard lock(mutex_);
        // Clearing the request, taking the waiting list and publishing the values form one locked
        // step. A concurrent FetchAsync either got into the list and is answered below, or comes
        // later and sees the new fetch time.
        request_.reset();
        continuations.swap(waiting_);
        // After a failed fetch the earlier values, their fetch time and a pending activation stay
        // as they were, so the failure does not count as a fresh fetch.
        if (values) {
            fetched_ = std::move(*values);
            fetchedAt_ = now;
            pending_ = true;
        }
    }
    // Nothing of this object is touched from here on: a continuation may destroy it.
    const FetchOutcome outcome = fault.empty() ? Completed() : Faulted(std::move(fault));
    for (const Continuation& continuation : continuations) {
        Run(continuation, outcome);
    }
}

// Fills `fault` exactly when it returns nothing; OnDelivered relies on this to tell a fault from a
// success. url_ has a value here because a request is only started with one.
std::optional<RemoteConfigValues> ServiceRemoteConfig::ValuesOf(const WebRequest& request,
                                                                std::string& fault) const {
    const WebResponse& response = request.response();
    const std::string from = " from " + *url_;
    if (!response.networkOk()) {
        fault = std::string(LOG_PREFIX) + "no document" + from + ": " + response.error;
        return std::nullopt;
    }
    if (response.status != 200) {
        // A 302, for example, gives "HTTP status 302 from", the address and the redirect note,
        // since FetchOptions allows no redirects.
        fault =
            std::string(LOG_PREFIX) + "HTTP status " + std::to_string(response.status) + from +
            (response.status >= 300 && response.status < 400 ? " (a redirect, not followed)" : "");
        return std::nullopt;
    }
    std::string error;
    std::optional<RemoteConfigValues> values = ParseRemoteConfig(response.body, error);
    if (!values) {
        fault = std::string(LOG_PREFIX) + "the document" + from + " is refused: " + error;
    }
    return values;
}

void ServiceRemoteConfig::KeepInCache(const RemoteConfigValues& values,
                                      Clock::time_point fetchedAt) const {
    if (!cacheFile_) {
        return;
    }
    try {
        WriteRemoteConfigCache(*cacheFile_, {values, fetchedAt});
    } catch (const std::exception& error) {
        // The values still serve this run; the next one fetches again.
        Log::Warning(std::string(LOG_PREFIX) + "cannot keep the values: " + error.what());
    }
}

// Reads fetchedAt_, so the caller must hold mutex_. The time may come from the cache file, which
// lets a restarted process skip a fetch.
bool ServiceRemoteConfig::IsFresh(std::chrono::seconds cacheExpiration) const {
    if (!fetchedAt_) {
        return false;
    }
    // A fetch time ahead of the clock (the clock was set back) counts as expired.
    const Clock::time_point now = Clock::now();
    // In whole seconds: any expiration compares without overflow.
    return now >= *fetchedAt_ &&
           std::chrono::duration_cast<std::chrono::seconds>(now - *fetchedAt_) < cacheExpiration;
}

// Answers continuations from a worker task, so they do not run inside the caller's FetchAsync. The
// task owns the list and the outcome and does not capture this object, so a continuation may
// destroy it and the rest of the batch still runs.
void ServiceRemoteConfig::RunOnWorker(std::vector<Continuation> continuations,
                                      FetchOutcome outcome) {
    if (continuations.empty()) {
        return;
    }
    worker_.Submit([continuations = std::move(continuations), outcome = std::move(outcome)] {
        for (const Continuation& continuation : continuations) {
            Run(continuation, outcome);
        }
    });
}

}  // namespace vorra::services
