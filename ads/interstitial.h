#pragma once

#include <functional>
#include <string>

namespace kiv::AdMediator {

// One interstitial unit of one ad network, as the interstitial mediator drives it.
class IInterstitial {
  public:
    // Runs once if a load fails, with the unit that failed (on the network's event thread).
    using FailCallback = std::function<void(IInterstitial&)>;

    virtual ~IInterstitial() = default;

    virtual void Init(const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void RequestAd(FailCallback fail) = 0;
    // Shows the loaded advertisement; `callbackAdClosed` runs once when it is closed (on the
    // network's event thread). False, and no callback, when nothing is loaded.
    virtual bool ShowIntestitial(std::function<void()> callbackAdClosed) = 0;
    virtual void Destroy() = 0;
};

}  // namespace kiv::AdMediator
