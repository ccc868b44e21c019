#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace vorra::services {

// How a fetch ended, as its continuation sees it.
struct FetchOutcome {
    bool completed = false;  // ended, faulted or not
    bool faulted = false;
    bool cancelled = false;
    std::string exception;  // the fault's text when faulted
};

// Text values under keys, fetched from a service. Fetched values become the ones read only
// when activated. Safe to use from any thread.
class RemoteConfig {
  public:
    virtual ~RemoteConfig() = default;
    // Fetches the values unless the last fetch is younger than `cacheExpiration`; the
    // continuation runs on a worker thread once the fetch has ended (also at once, there, when
    // the cached values are fresh enough).
    virtual void FetchAsync(std::chrono::seconds cacheExpiration,
                            std::function<void(const FetchOutcome&)> continuation) = 0;
    // Makes the fetched values the active ones; false when nothing new was fetched.
    virtual bool ActivateFetched() = 0;
    // The active value of `key`; empty text when it has none.
    virtual std::string GetValue(const std::string& key) const = 0;

    // The configuration the process uses; none until the application (or a test) installs one.
    static RemoteConfig* Instance();
    static void SetInstance(std::shared_ptr<RemoteConfig> config);
};

}  // namespace vorra::services
