/*
 * Presents several rewarded-video units as one placement. Init builds the adapters, RequestAd
 * loads them through a FallThrough chain, and ShowRewardedVideo offers the reward callback to each
 * in turn until one accepts.
 */
#include "ads/rewarded_mediator.h"

#include <algorithm>
#include <string>
#include <utility>

#include "ads/admob_rewarded.h"
#include "ads/fall_through.h"

namespace kiv::AdMediator {

void RewardedMediator::Init(const MediationStack& config) {
    for (const std::string& id : config.UnitIdsOf(MediationStack::ADMOB)) {
        auto reward = std::make_shared<AdMobRewarded>();
        reward->Init(id);
        _rewards.push_back(std::move(reward));
    }
}

void RewardedMediator::RequestAd() {
    FallThrough<IRewardedVideo>::Start(
        _rewards, [](IRewardedVideo& reward, std::function<void()> failed) {
            // The chain's callback takes no argument, so this wrapper drops the failed unit; the
            // chain keeps its own position.
            reward.RequestAd([failed = std::move(failed)](IRewardedVideo&) { failed(); });
        });
}

bool RewardedMediator::ShowRewardedVideo(std::function<void()> callbackReward) {
    for (const std::shared_ptr<IRewardedVideo>& reward : _rewards) {
        // Passed as a copy, so the callback is still whole for the next unit after a refusal.
        if (reward->ShowRewardedVideo(callbackReward)) {
            return true;
        }
    }
    return false;
}

bool RewardedMediator::IsLoaded() const {
    // False when the stack has no AdMob units.
    return std::any_of(
        _rewards.begin(), _rewards.end(),
        [](const std::shared_ptr<IRewardedVideo>& reward) { return reward->IsLoaded(); });
}

}  // namespace kiv::AdMediator
