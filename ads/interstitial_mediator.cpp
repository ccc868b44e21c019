/*
 * Runs a group of interstitial units under two separate clocks, one for loading and one for
 * showing. RequestAd asks the whole group, and ShowInterstitial later tries the units in order
 * until one accepts. Init has to come first, since it sets the interval and starts both clocks.
 */
#include "ads/interstitial_mediator.h"

#include <utility>

#include "ads/admob_interstitial.h"
#include "platform/core/log.h"
#include "platform/engine/time.h"

namespace kiv::AdMediator {

using ::vorra::Log;
using ::vorra::engine::Time;

void InterstitialMediator::Init(const MediationStack& config, const std::string& placement) {
    name = placement;
    lastLoadedTime = Time::time();
    lastShownTime = Time::time();
    interval = config.intervalSeconds;
    for (const std::string& id : config.UnitIdsOf(MediationStack::ADMOB)) {
        auto interstitial = std::make_shared<AdMobInterstitial>();
        interstitial->Init(id);
        _interstitials.push_back(std::move(interstitial));
    }
}

void InterstitialMediator::RequestAd() {
    const float now = Time::time();
    // With an interval of 30 and Init at time 10, a request at 25 is skipped (15 < 30) and one at
    // 40 goes through.
    if (now - lastLoadedTime < interval) {
        Log::Info(name + ": Skip loading interstitial because of short interval");
        return;
    }
    Log::Info(name + ": loading insteristial(s)");
    // Set before the units answer, so a round whose loads all fail still holds back the next one.
    lastLoadedTime = now;
    for (const std::shared_ptr<IInterstitial>& interstitial : _interstitials) {
        interstitial->RequestAd([](IInterstitial&) {});
    }
}

bool InterstitialMediator::ShowInterstitial(bool force, std::function<void()> callbackAdClosed) {
    const float now = Time::time();
    if (!force && now - lastShownTime < interval) {
        Log::Info(name + ": Skip show interstitial because of short interval");
        return false;
    }
    for (const std::shared_ptr<IInterstitial>& interstitial : _interstitials) {
        // Each unit gets a copy of the callback, so one that refuses does not use it up for the
        // next.
        if (interstitial->ShowIntestitial(callbackAdClosed)) {
            Log::Info(name + ": show interstitial");
            // A forced show restarts the clock too, which delays the next unforced one.
            lastShownTime = now;
            return true;
        }
    }
    return false;
}

void InterstitialMediator::ResetShowTime() {
    lastShownTime = Time::time();
}

void InterstitialMediator::Destroy() {
    for (const std::shared_ptr<IInterstitial>& interstitial : _interstitials) {
        interstitial->Destroy();
    }
}

}  // namespace kiv::AdMediator
