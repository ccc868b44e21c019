/*
 * Routes the game's ad operations to the mediator registered for a placement. The index overloads
 * look the name up in the instance's lists and hand on to the overload by name; that one searches
 * the static maps, which the start-up code fills, and delegates to the mediator it finds. Show
 * callbacks are wrapped on the way down, so the caller's code runs on the main thread whichever
 * thread an adapter reports on. The overloads by name do not ask for an instance: what turns them
 * down is a missing mediator, not a missing component.
 */
#include "ads/ad_mediator.h"

#include <utility>

#include "ads/caught_exception.h"
#include "lib/core/string_extensions.h"
#include "lib/engine/dispatcher.h"
#include "platform/core/log.h"

namespace kiv::AdMediator {

using ::kiv::engine::Dispatcher;
using ::vorra::Log;

::vorra::engine::Ref<AdMediator> AdMediator::instance;
bool AdMediator::initialized = false;
// Static like the rest of the state, so the mediators outlive the component that registered them.
std::map<std::string, std::unique_ptr<InterstitialMediator>> AdMediator::_interstitials;
std::map<std::string, std::unique_ptr<RewardedMediator>> AdMediator::_rewards;
std::set<std::string> AdMediator::_missingRewardedLogged;
BannerMediator AdMediator::_banner;

namespace {

// The mediator registered under `name`, or null.
template <class Mediator>
Mediator* Registered(const std::map<std::string, std::unique_ptr<Mediator>>& mediators,
                     const std::string& name) {
    const auto found = mediators.find(name);
    // The map keeps ownership. The pointer holds until the entry is replaced or the map is
    // cleared, so callers use it at once and do not store it.
    return found == mediators.end() ? nullptr : found->second.get();
}

// What the ad adapters call, on the ad network's event thread: it only queues `action` for
// the main thread (where an absent action is dropped).
AdMediator::Action OnMainThread(AdMediator::Action action) {
    // The wrapper is never empty, even around an absent action, so testing it tells nothing about
    // what the caller passed.
    return [action = std::move(action)] { Dispatcher::RunOnMainThread(action); };
}

}  // namespace

void AdMediator::FetchAsyncInterstitials() {
    if (!instance) {
        return;
    }
    try {
        for (const std::string& name : instance->interstitials) {
            // Catches its own exceptions, so one failing placement does not keep the following
            // ones from being requested.
            FetchAsyncInterstitial(name);
        }
    } catch (...) {
        LogCaughtException();
    }
}

void AdMediator::FetchAsyncInterstitial(const std::string& name) {
    try {
        Log::Info("Fetch interstitial for: " + name);
        if (InterstitialMediator* mediator = Registered(_interstitials, name)) {
            mediator->RequestAd();
        } else {
            Log::Info("No interstitial mediator initialized: " + name);
        }
    } catch (...) {
        LogCaughtException();
    }
}

void AdMediator::FetchAsyncRewardedVideo(int index) {
    if (instance) {
        // A negative index turns into a huge size_t, so at() rejects it like one past the end:
        // with one configured name, 0 is valid while 1 and -1 throw std::out_of_range. The lookup
        // runs before the overload's try block is entered, so that exception reaches the caller.
        FetchAsyncRewardedVideo(instance->rewardedVideos.at(static_cast<size_t>(index)));
    }
}

void AdMediator::FetchAsyncRewardedVideo(const std::string& name) {
    try {
        Log::Info("Fetch rewarded video for: " + name);
        if (RewardedMediator* mediator = Registered(_rewards, name)) {
            mediator->RequestAd();
        } else {
            Log::Info("No mediator for rewarded video initialized: " + name);
        }
    } catch (...) {
        LogCaughtException();
    }
}

bool AdMediator::ShowInterstitial(int index, bool force, Action closedAction) {
    // Without an instance the && stops before the lookup, so even a bad index then answers false
    // instead of throwing.
    return instance && ShowInterstitial(instance->interstitials.at(static_cast<size_t>(index)),
                                        force, std::move(closedAction));
}

bool AdMediator::ShowInterstitial(const std::string& name, bool force, Action closedAction) {
    try {
        // Must come before the wrapping, since the wrapper can no longer be told from a real
        // action. The substitute leaves a log line when the interstitial closes.
        if (!closedAction) {
            closedAction = [] { Log::Info("Dummy closed action"); };
        }
        const Action wrapper = OnMainThread(std::move(closedAction));
        InterstitialMediator* mediator = Registered(_interstitials, name);
        if (mediator == nullptr) {
            Log::Info("No Mediator intialized for: " + name);
            return false;
        }
        if (mediator->ShowInterstitial(force, wrapper)) {
            return true;
        }
        Log::Info("No interstitials shown for " + name);
    } catch (...) {
        LogCaughtException();
    }
    return false;
}

bool AdMediator::ShowRewardedVideo(int index, Action rewardCallback) {
    return instance && ShowRewardedVideo(instance->rewardedVideos.at(static_cast<size_t>(index)),
                                         std::move(rewardCallback));
}

bool AdMediator::ShowRewardedVideo(const std::string& name, Action rewardCallback) {
    try {
        // No substitute action here: an absent reward callback goes through the wrapper as it is.
        const Action wrapper = OnMainThread(std::move(rewardCallback));
        RewardedMediator* mediator = Registered(_rewards, name);
        if (mediator == nullptr) {
            Log::Info("No RewardedMediator intialized for: " + name);
            return false;
        }
        if (mediator->ShowRewardedVideo(wrapper)) {
            return true;
        }
        Log::Info("No rewarded video shown for " + name);
    } catch (...) {
        LogCaughtException();
    }
    return false;
}

bool AdMediator::IsRewardedVideoLoaded(int index) {
    return instance &&
           IsRewardedVideoLoaded(instance->rewardedVideos.at(static_cast<size_t>(index)));
}

bool AdMediator::IsRewardedVideoLoaded(const std::string& name) {
    try {
        if (const RewardedMediator* mediator = Registered(_rewards, name)) {
            return mediator->IsLoaded();
        }
        // insert().second is true only when the name was not in the set. Polling "rewarded_joker"
        // twice without a mediator logs on the first call and stays silent on the second;
        // InitRewardedVideo removes the name again.
        if (_missingRewardedLogged.insert(name).second) {
            Log::Info("No RewardedMediator intialized for: " + name);
        }
    } catch (...) {
        LogCaughtException();
    }
    return false;
}

void AdMediator::ResetShowTime(const std::string& adUnitName) {
    if (core::StringExtensions::IsNullOrEmpty(adUnitName)) {
        return;
    }
    // A placement without mediator is passed over silently, unlike in the fetch and show
    // operations.
    if (InterstitialMediator* mediator = Registered(_interstitials, adUnitName)) {
        mediator->ResetShowTime();
    }
}

void AdMediator::ResetShowTime() {
    if (!instance) {
        return;
    }
    for (const std::string& name : instance->interstitials) {
        ResetShowTime(name);
    }
}

void AdMediator::LoadBanner() {
    try {
        _banner.RequestAd();
    } catch (...) {
        LogCaughtException();
    }
}

void AdMediator::ShowBanner() {
    try {
        _banner.ShowBanner();
    } catch (...) {
        LogCaughtException();
    }
}

void AdMediator::HideBanner() {
    try {
        _banner.HideBanner();
    } catch (...) {
        LogCaughtException();
    }
}

void AdMediator::DestroyBanner() {
    try {
        _banner.DestroyBanner();
    } catch (...) {
        LogCaughtException();
    }
}

void AdMediator::DestroyAds() {
    Log::Info("Destroy ads");
    _banner.DestroyBanner();
    // Destroyed in name order, and the mediators stay registered, so later operations still find
    // them. Rewarded mediators are not touched.
    for (const auto& [name, mediator] : _interstitials) {
        mediator->Destroy();
    }
}

}  // namespace kiv::AdMediator
