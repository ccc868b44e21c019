#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ads/pending_callback.h"
#include "ads/rewarded_video.h"

namespace vorra::services::ads {
class RewardedVideoAd;
}

namespace kiv::AdMediator {

// A rewarded-video unit of AdMob over the ad network client's one shared rewarded-video
// object. The object's events reach every adapter of every placement, in the order in which
// they ran Init; each logs them with its own masked id and acts only on its own pending
// callbacks. Loaded or not is the shared object's state, so every adapter gives the same
// answer. The events arrive on the network's event thread. Made as a shared object
// (std::make_shared): the events reach the adapter only while it lives.
class AdMobRewarded final : public IRewardedVideo,
                            public std::enable_shared_from_this<AdMobRewarded> {
  public:
    void Init(const std::string& adUnitId) override;
    bool IsLoaded() const override;
    void RequestAd(FailCallback fail) override;
    bool ShowRewardedVideo(std::function<void()> rewardCallback) override;

    std::string ObfuscatedAdUnit() const;

  private:
    using RewardedVideoAd = ::vorra::services::ads::RewardedVideoAd;

    void OnLoaded();
    void OnFailedToLoad(const std::string& message);
    // The rewarded and the completed event: whichever comes first runs the reward callback.
    void OnRewardEvent(const char* line);

    std::string adUnitId;
    PendingCallback<IRewardedVideo&> fail;
    PendingCallback<> callbackReward;
    // The client's shared object; none before Init.
    RewardedVideoAd* rewardedVideo_ = nullptr;
};

}  // namespace kiv::AdMediator
