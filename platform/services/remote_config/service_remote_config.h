#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/remote_config/remote_config.h"
#include "platform/services/remote_config/remote_config_document.h"
#include "platform/services/remote_config/serial_worker.h"

namespace vorra::services {

class WebClient;
class WebRequest;

// The remote configuration of the game's services: a fetch GETs <services>/remote-config.json,
// a JSON object of texts (see ParseRemoteConfig), with no redirect followed. Its fetch time and
// values are kept in the cache file, so that a fetch younger than the cache expiration asks
// nothing, and the values outlast the process: at construction the cached values become the
// fetched ones, not yet active, as after a fetch (ActivateFetched() makes them the active ones).
//
// A fetch faults, with the reason as its exception text and one line in the log, on a network
// failure, an HTTP status other than 200 (a redirect among them), or a reply that is not such a
// document; the fetched and active values and the cache file stay as they were then. A fetch
// asked while one runs waits for it and gets its outcome. Every continuation runs once, on the
// client's own worker thread, never on the caller's: completed (also at once when the cache is
// fresh enough), faulted, or cancelled when the client is destroyed first. The destructor
// cancels the running fetch, runs the continuations still waiting as cancelled and waits for
// them, so none runs after it; a continuation may destroy the client itself (the last reference
// going), which then finishes the rest on that thread. Safe to use from any thread.
class ServiceRemoteConfig final : public RemoteConfig {
  public:
    static constexpr std::string_view DOCUMENT_PATH = "/remote-config.json";
    static constexpr std::string_view CACHE_FILE_NAME = "remote-config.json";

    // The cache file in the data folder; none, with a warning in the log, when there is no data
    // folder.
    static std::optional<std::filesystem::path> DefaultCacheFile();

    // servicesUrl is the services' base address (GameServices::ServicesUrl()); when it is not
    // one, every fetch faults. Without a cache file nothing is kept between runs.
    ServiceRemoteConfig(std::string servicesUrl, std::optional<std::filesystem::path> cacheFile);
    ~ServiceRemoteConfig() override;
    ServiceRemoteConfig(const ServiceRemoteConfig&) = delete;
    ServiceRemoteConfig& operator=(const ServiceRemoteConfig&) = delete;

    void FetchAsync(std::chrono::seconds cacheExpiration,
                    std::function<void(const FetchOutcome&)> continuation) override;
    bool ActivateFetched() override;
    std::string GetValue(const std::string& key) const override;

  private:
    using Continuation = std::function<void(const FetchOutcome&)>;
    using Clock = std::chrono::system_clock;

    // On the worker, after the web client has handed it a completion.
    void OnDelivered();
    // The values of a reply, or nothing and the fault's text.
    std::optional<RemoteConfigValues> ValuesOf(const WebRequest& request, std::string& fault) const;
    void KeepInCache(const RemoteConfigValues& values, Clock::time_point fetchedAt) const;
    bool IsFresh(std::chrono::seconds cacheExpiration) const;  // under mutex_
    // Runs them on the worker with that outcome.
    void RunOnWorker(std::vector<Continuation> continuations, FetchOutcome outcome);

    const std::optional<std::string> url_;  // none when the base address is not one
    const std::optional<std::filesystem::path> cacheFile_;

    mutable std::mutex mutex_;
    RemoteConfigValues fetched_;
    RemoteConfigValues active_;
    bool pending_ = false;  // fetched_ holds values not activated yet
    std::optional<Clock::time_point> fetchedAt_;
    std::shared_ptr<WebRequest> request_;  // the fetch that runs
    std::vector<Continuation> waiting_;    // for request_
    bool stopping_ = false;

    // The worker outlives the web client, which hands it its completions.
    SerialWorker worker_;
    std::unique_ptr<WebClient> web_;
};

}  // namespace vorra::services
