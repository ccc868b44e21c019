/*
 * Adapts the client's rewarded video object to the mediator's interface. Unlike the interstitial
 * adapter it creates no ad objects: Init subscribes to the one the client hands out, and each
 * request loads into that same object under the stored unit id. Two different events can bring the
 * reward, and both end in one handler that takes the pending callback.
 */
#include "ads/admob_rewarded.h"

#include <utility>

#include "ads/admob_support.h"
#include "platform/core/log.h"
#include "platform/services/ads/mobile_ads.h"

namespace kiv::AdMediator {

using ::vorra::Log;

void AdMobRewarded::Init(const std::string& id) {
    adUnitId = id;
    // A plain pointer to an object the client owns, so the client has to outlive the adapter's use
    // of it.
    rewardedVideo_ = &AdClient().RewardedVideo();
    const std::weak_ptr<AdMobRewarded> self = weak_from_this();
    rewardedVideo_->Subscribe({
        .loaded =
            [self] {
                if (auto adapter = self.lock()) {
                    adapter->OnLoaded();
                }
            },
        .failedToLoad =
            [self](const std::string& message) {
                if (auto adapter = self.lock()) {
                    adapter->OnFailedToLoad(message);
                }
            },
        .rewarded =
            [self](const ::vorra::services::ads::Reward&) {
                if (auto adapter = self.lock()) {
                    adapter->OnRewardEvent("AdMob ad rewarded: ");
                }
            },
        .completed =
            [self] {
                if (auto adapter = self.lock()) {
                    adapter->OnRewardEvent("AdMob ad completed: ");
                }
            },
        .closed = {},
    });
}

bool AdMobRewarded::IsLoaded() const {
    // The null check makes a call before Init answer false.
    return rewardedVideo_ != nullptr && rewardedVideo_->IsLoaded();
}

void AdMobRewarded::RequestAd(FailCallback failed) {
    // An ad that is ready is kept, and `failed` is neither stored nor called.
    if (IsLoaded()) {
        Log::Info("AdMob rewarded video already loaded. Skip request: " + ObfuscatedAdUnit());
        return;
    }
    Log::Info("AdMob request rewarded video: " + ObfuscatedAdUnit());
    fail.Store(std::move(failed));
    // Needs Init to have run, since the pointer is used unchecked here.
    rewardedVideo_->LoadAd(RewardedVideoRequest(), adUnitId);
}

bool AdMobRewarded::ShowRewardedVideo(std::function<void()> rewardCallback) {
    if (!IsLoaded()) {
        Log::Info("AdMob rewarded video not loaded: " + ObfuscatedAdUnit());
        return false;
    }
    Log::Info("AdMob show rewarded video: " + ObfuscatedAdUnit());
    // Stored before Show, so the callback is in place whenever the reward event comes.
    callbackReward.Store(std::move(rewardCallback));
    rewardedVideo_->Show();
    return true;
}

std::string AdMobRewarded::ObfuscatedAdUnit() const {
    return ::kiv::AdMediator::ObfuscatedAdUnit(adUnitId);
}

void AdMobRewarded::OnLoaded() {
    Log::Info("AdMob rewarded video loaded: " + ObfuscatedAdUnit() +
              ". Mediation class: " + rewardedVideo_->MediationAdapterClassName());
}

void AdMobRewarded::OnFailedToLoad(const std::string& message) {
    Log::Info("AdMob failed to load rewarded video: " + ObfuscatedAdUnit() + " " + message);
    if (const auto callback = fail.Take()) {
        callback(*this);
    }
}

void AdMobRewarded::OnRewardEvent(const char* line) {
    Log::Info(line + ObfuscatedAdUnit());
    // When a video reports both rewarded and completed, the first event takes the callback and the
    // second finds none, so the player is rewarded once. Both events still write their log line.
    if (const auto callback = callbackReward.Take()) {
        callback();
    }
}

}  // namespace kiv::AdMediator
