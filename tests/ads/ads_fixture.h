#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ad_mediator.h"
#include "ads/mediation_stack.h"
#include "lib/engine/dispatcher.h"
#include "platform/core/log.h"
#include "platform/engine/testing/harness.h"
#include "tests/ads/fake_ads.h"

namespace vorra::test {

// An engine with the Dispatcher, the scripted ad network client and remote configuration
// installed, and the log captured. Afterwards every event has run, the actions it queued have
// been drained and the ad mediation is as in a new process.
class AdsTest : public ::testing::Test {
  public:
    // A stack document of AdMob units with these ids, and units of `others` besides.
    static std::string Stack(float interval, const std::vector<std::string>& ids,
                             const std::vector<std::string>& others = {}) {
        ::kiv::AdMediator::MediationStack stack{interval, {}};
        for (const std::string& id : ids) {
            stack.adUnits.push_back({"AdMob", "any", id});
        }
        for (const std::string& provider : others) {
            stack.adUnits.push_back({provider, "any", "unit-of-" + provider});
        }
        return stack.ToJson();
    }

  protected:
    AdsTest() {
        harness.engine().AddStartupHook(
            [](engine::Engine&) { ::kiv::engine::Dispatcher::Initialize(); });
        harness.Frames(1);
        services::ads::MobileAds::SetInstance(ads);
        services::RemoteConfig::SetInstance(config);
    }
    ~AdsTest() override {
        config->JoinFetches();
        Settle();
        ::kiv::AdMediator::AdMediator::Reset();
        services::ads::MobileAds::SetInstance(nullptr);
        services::RemoteConfig::SetInstance(nullptr);
    }

    // Lets the ad network's events run out, then one frame drains what they queued for the
    // main thread.
    void Settle() {
        EXPECT_TRUE(ads->events.WaitIdle());
        harness.Frames(1);
    }
    // The game clock reads `seconds` (until the next frame moves it on).
    void At(float seconds) { harness.engine().time().time = seconds; }

    // Publishes the stack of a placement, to be read when a mediator for it is built.
    void PublishStack(const std::string& placement, const std::string& stack) {
        config->Publish(::kiv::AdMediator::AdMediator::STACK_KEY_PREFIX + placement, stack);
    }

    engine::testing::Harness harness;
    std::shared_ptr<FakeMobileAds> ads = std::make_shared<FakeMobileAds>();
    std::shared_ptr<FakeRemoteConfig> config = std::make_shared<FakeRemoteConfig>();
    LogCapture log;
};

}  // namespace vorra::test
