#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/interstitial.h"
#include "ads/mediation_stack.h"

namespace kiv::AdMediator {

// One interstitial placement: its AdMob units all load at once, and a show takes the first
// that holds an advertisement. Between two load rounds, and between two shows that are not
// forced, at least the stack's interval of game time passes (an elapsed time equal to it is
// enough); both clocks start at Init. Every line it logs starts with the placement name. Main
// thread only.
class InterstitialMediator {
  public:
    // Makes one adapter per AdMob unit of the stack, in stack order.
    void Init(const MediationStack& config, const std::string& placement);
    // A load round of every unit, unless the last one is younger than the interval.
    void RequestAd();
    // Shows the first unit that holds an advertisement; `callbackAdClosed` runs once when it
    // is closed (on the ad network's event thread). False, and no callback, when refused for
    // the interval or when no unit could show.
    bool ShowInterstitial(bool force, std::function<void()> callbackAdClosed);
    // Counts the interval of shows from now.
    void ResetShowTime();
    // Destroys every unit's object; the next load round makes new ones.
    void Destroy();

    float LastShownTime() const { return lastShownTime; }

  private:
    std::vector<std::shared_ptr<IInterstitial>> _interstitials;
    float lastLoadedTime = 0;
    float interval = 0;
    float lastShownTime = 0;
    std::string name;
};

}  // namespace kiv::AdMediator
