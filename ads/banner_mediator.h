#pragma once

#include <memory>
#include <vector>

#include "ads/banner.h"
#include "ads/mediation_stack.h"

namespace kiv::AdMediator {

// The one banner placement: its AdMob units at the top of the screen, loaded one after the
// other until one loads, and the unit last shown, which keeps being the one shown. Main thread
// only (the fall-through of a failed load goes on on the ad network's event thread).
class BannerMediator {
  public:
    // Makes one adapter per AdMob unit of the stack, in stack order.
    void Init(const MediationStack& config);
    // Loads the units in stack order until one does not fail.
    void RequestAd();
    // Shows the current banner again, or else the first unit that holds an advertisement.
    bool ShowBanner();
    void HideBanner();
    // Destroys every unit's view and forgets the current banner; the next request reloads.
    void DestroyBanner();

    // Kept from the configuration for the record; banners apply no interval.
    float lastLoadTime = -1000;
    float interval = 0;

  private:
    std::vector<std::shared_ptr<IBanner>> _banners;
    std::shared_ptr<IBanner> currentShownBanner;
};

}  // namespace kiv::AdMediator
