#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ads/interstitial.h"
#include "ads/pending_callback.h"

namespace vorra::services::ads {
class InterstitialAd;
}

namespace kiv::AdMediator {

// An interstitial unit of AdMob over the ad network client. An object is shown once: after
// the show the adapter forgets it and the next request makes a fresh one, while the shown one
// still reports its closing here. Every step is logged with the unit's id masked. The object
// is used on the main thread only; its events arrive on the network's event thread and share
// just the pending callbacks with it. Made as a shared object (std::make_shared): the events
// reach the adapter only while it lives.
class AdMobInterstitial final : public IInterstitial,
                                public std::enable_shared_from_this<AdMobInterstitial> {
  public:
    void Init(const std::string& adUnitId) override;
    bool IsLoaded() const override;
    void RequestAd(FailCallback fail) override;
    bool ShowIntestitial(std::function<void()> callbackAdClosed) override;
    void Destroy() override;

    std::string ObfuscatedAdUnit() const;

  private:
    using InterstitialAd = ::vorra::services::ads::InterstitialAd;

    // A new object for the stored id, subscribed to, which becomes the adapter's object.
    void CreateInterstitial();
    void OnLoaded(const std::shared_ptr<InterstitialAd>& source);
    void OnFailedToLoad(const std::string& message);
    void OnClosed();

    std::shared_ptr<InterstitialAd> interstitial;
    std::string adUnitId;
    PendingCallback<IInterstitial&> fail;
    PendingCallback<> callbackAdClosed;
    // The object last shown, kept until the next show so that its closed event still comes
    // after the adapter has forgotten it.
    std::shared_ptr<InterstitialAd> shownInterstitial_;
};

}  // namespace kiv::AdMediator
