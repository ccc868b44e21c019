#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "ads/banner.h"
#include "ads/pending_callback.h"

namespace vorra::services::ads {
class BannerView;
}

namespace kiv::AdMediator {

// A banner unit of AdMob over the ad network client: a screen-wide view at the top or bottom,
// hidden until shown. Every step is logged with the unit's id masked. The network's events
// arrive on its event thread; they are handled there (the failure callback runs there too), so
// the view, the loaded flag and the pending callback are shared with the main thread under a
// lock. Made as a shared object (std::make_shared): the view's events reach the adapter only
// while it lives.
class AdMobBanner final : public IBanner, public std::enable_shared_from_this<AdMobBanner> {
  public:
    void Init(const std::string& adUnitId, BannerPosition position) override;
    void load(std::function<void()> failedCallback) override;
    bool Show() override;
    void Hide() override;
    void Destroy() override;

    std::string ObfuscatedAdUnit() const;

  private:
    using BannerView = ::vorra::services::ads::BannerView;

    // A new hidden view for the stored id and position, which becomes the adapter's view.
    std::shared_ptr<BannerView> CreateView();
    std::shared_ptr<BannerView> View() const;
    void OnFailedToLoad(const std::string& message);
    void OnLoaded();

    mutable std::mutex viewLock_;
    std::shared_ptr<BannerView> adMobBannerView;  // under viewLock_; none after Destroy
    PendingCallback<> failCallback;
    std::atomic<bool> loaded{false};
    bool show = false;
    std::string adUnitId;
    BannerPosition position = BannerPosition::TOP;
};

}  // namespace kiv::AdMediator
