#pragma once

#include <functional>
#include <string>

namespace kiv::AdMediator {

// One rewarded-video unit of one ad network, as the rewarded mediator drives it.
class IRewardedVideo {
  public:
    // Runs once if a load fails, with the unit that failed (on the network's event thread).
    using FailCallback = std::function<void(IRewardedVideo&)>;

    virtual ~IRewardedVideo() = default;

    virtual void Init(const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void RequestAd(FailCallback fail) = 0;
    // Shows the loaded video; `rewardCallback` runs at most once, when the video grants its
    // reward or plays to the end (on the network's event thread). False, and no callback, when
    // nothing is loaded.
    virtual bool ShowRewardedVideo(std::function<void()> rewardCallback) = 0;
};

}  // namespace kiv::AdMediator
