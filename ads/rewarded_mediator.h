#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ads/mediation_stack.h"
#include "ads/rewarded_video.h"

namespace kiv::AdMediator {

// One rewarded-video placement: its AdMob units, loaded one after the other until one loads,
// and shown in stack order. Main thread only (the fall-through of a failed load goes on on the
// ad network's event thread).
class RewardedMediator {
  public:
    // Makes one adapter per AdMob unit of the stack, in stack order.
    void Init(const MediationStack& config);
    // Loads the units in stack order until one does not fail.
    void RequestAd();
    // Shows the first unit that holds a video; `callbackReward` runs at most once, when the
    // video grants its reward or plays to the end (on the ad network's event thread). False,
    // and no callback, when no unit could show.
    bool ShowRewardedVideo(std::function<void()> callbackReward);
    // Whether any unit holds a video.
    bool IsLoaded() const;

  private:
    std::vector<std::shared_ptr<IRewardedVideo>> _rewards;
};

}  // namespace kiv::AdMediator
