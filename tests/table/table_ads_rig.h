#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "ads/ad_mediator.h"
#include "lib/engine/dispatcher.h"
#include "tests/ads/fake_ads.h"
#include "tests/table/table_rig.h"

namespace vorra::table::test {

using kiv::AdMediator::AdMediator;

inline std::string Stack(const std::string& unit) {
    return R"({"intervalSeconds": 0, "adUnits": [{"provider": "AdMob", "type": "any", "adUnitId": ")" +
           unit + R"("}]})";
}

// A table whose ad mediation is configured: one unit for each placement.
class TableAds {
  public:
    // `beforeOpen` runs once the mediator is there, before the table opens again.
    explicit TableAds(const Marlix::GameStatePtr& state,
                      const std::function<void(TableRig&)>& beforeOpen = {}) {
        config_->Publish(AdMediator::SETTINGS_KEY, R"({"adMobAppId": "app-for-tests"})");
        config_->Publish("AdMediator_interstitial_round", Stack("round-unit"));
        config_->Publish("AdMediator_interstitial_game", Stack("game-unit"));
        config_->Publish("AdMediator_rewarded_joker", Stack("video-unit"));
        services::ads::MobileAds::SetInstance(ads);
        services::RemoteConfig::SetInstance(config_);
        rig = std::make_unique<TableRig>(state);
        kiv::engine::Dispatcher::Initialize();
        rig->harness().engine().CreateObject("AdMediator").AddComponent<AdMediator>();
        rig->harness().Frames(2);
        config_->JoinFetches();
        Settle();
        if (beforeOpen) {
            beforeOpen(*rig);
        }
        // The table opened before the mediator was there: open it again, as the next round does.
        rig->harness().LoadScene(screens::GAME_SCENE);
        rig->Settle(1.0 + 3 * 0.25 + 0.1);
        Settle();
    }
    ~TableAds() {
        Settle();
        rig.reset();
        AdMediator::Reset();
        services::ads::MobileAds::SetInstance(nullptr);
        services::RemoteConfig::SetInstance(nullptr);
    }

    // The ad network's events run out, then a frame hands what they queued to the game.
    void Settle() {
        EXPECT_TRUE(ads->events.WaitIdle());
        rig->harness().Frames(1);
    }
    std::shared_ptr<vorra::test::FakeInterstitial> Interstitial(const std::string& unit) const {
        for (const auto& interstitial : ads->Interstitials()) {
            if (interstitial->id == unit) {
                return interstitial;
            }
        }
        return nullptr;
    }
    size_t Jokers() const {
        const Marlix::CardList& hand = rig->state().PlayerStates[0]->HandCards;
        return static_cast<size_t>(std::count_if(hand.begin(), hand.end(), [](const auto& card) {
            return card->Value == Marlix::Card::JOCKER_VALUE;
        }));
    }

    std::shared_ptr<vorra::test::FakeMobileAds> ads =
        std::make_shared<vorra::test::FakeMobileAds>();
    std::unique_ptr<TableRig> rig;

  private:
    std::shared_ptr<vorra::test::FakeRemoteConfig> config_ =
        std::make_shared<vorra::test::FakeRemoteConfig>();
};

}  // namespace vorra::table::test
