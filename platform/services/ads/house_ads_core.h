#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/engine/object.h"
#include "platform/services/ads/ad_event_thread.h"
#include "platform/services/ads/ad_overlay.h"
#include "platform/services/ads/house_ad_loader.h"
#include "platform/services/ads/house_ads.h"

namespace vorra::services::ads {

// What the house ad client's objects share: the loader, the event thread, the player's
// language and the one place for a fullscreen ad. Main thread only, but for Raise.
class HouseAdsCore {
  public:
    explicit HouseAdsCore(HouseAdsOptions options);
    ~HouseAdsCore();
    HouseAdsCore(const HouseAdsCore&) = delete;
    HouseAdsCore& operator=(const HouseAdsCore&) = delete;

    HouseAdLoader& loader() { return loader_; }
    // Runs `action` at once on the main thread, or hands it there from another thread: a
    // mediation that falls through to its next unit loads it from the event thread.
    void OnMainThread(std::function<void()> action);
    // The thread that made the client (with no way to reach it, every thread counts).
    bool IsMainThread() const;
    // Hands an event to the event thread (from any thread); dropped once shut down.
    void Raise(std::function<void()> event) { events_.Post(std::move(event)); }
    std::string Language() const;

    // Shows a fullscreen ad; `ended` runs once on the main thread when it ends. Refused (null,
    // with a log line naming `what`) while another one shows or when no engine runs.
    AdOverlay* ShowFullscreen(FullscreenAdKind kind, const AdCreative& creative,
                              const std::string& what, std::function<void(AdEnding)> ended);
    bool FullscreenShowing() const;

    // Stops the loads and the event thread and closes the fullscreen ad; for the client's end.
    void Shutdown();

    std::atomic<bool> appLovinConsent{false};
    std::string applicationId;  // main thread

  private:
    std::thread::id mainThread_ = std::this_thread::get_id();
    WebClient::Post toMainThread_;
    std::function<std::string()> language_;
    HouseAdLoader loader_;
    AdEventThread events_;
    vorra::engine::Ref<AdOverlay> fullscreen_;
};

// The load state of one ad object: its load in flight and the creative it loaded. The getters
// may be asked from any thread (an event handler asks whether the ad has loaded); the rest is
// for the main thread. Destroying it drops its load.
class AdUnitLoad {
  public:
    explicit AdUnitLoad(std::shared_ptr<HouseAdsCore> core) : core_(std::move(core)) {}
    ~AdUnitLoad() { Cancel(); }
    AdUnitLoad(const AdUnitLoad&) = delete;
    AdUnitLoad& operator=(const AdUnitLoad&) = delete;

    // Forgets what was loaded and loads anew; `finished` runs on the main thread once the
    // state shows the outcome (the creative loaded, or nothing).
    void Start(const std::string& unitId, const AdRequest& request,
               std::function<void(const AdLoadOutcome&)> finished);
    void Cancel();

    bool IsLoaded() const { return loaded_.load(std::memory_order_acquire); }
    std::string AdapterName() const;
    const std::optional<AdCreative>& creative() const { return creative_; }
    // What was loaded, which is then no longer loaded (a shown fullscreen ad).
    void Consume();

  private:
    // Checked on the main thread by a load handed there, before it touches this.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    void Set(std::optional<AdCreative> creative);

    std::shared_ptr<HouseAdsCore> core_;
    uint64_t ticket_ = 0;
    std::optional<AdCreative> creative_;
    std::atomic<bool> loaded_{false};
    mutable std::mutex adapterMutex_;
    std::string adapter_;
};

}  // namespace vorra::services::ads
