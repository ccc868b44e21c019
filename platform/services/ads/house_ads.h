#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/ads/mobile_ads.h"
#include "platform/services/web/web_client.h"

namespace vorra::services::ads {

class HouseAdsCore;
class HouseRewardedVideoAd;

// What the house ad client is made with.
struct HouseAdsOptions {
    // The base address of the game's services; a load asks <base>/ads/<unit>.json.
    std::string servicesUrl;
    // Runs an action on the main thread, from any thread (the game passes
    // kiv::engine::Dispatcher::RunOnMainThread).
    WebClient::Post postToMainThread;
    // The player's language code ("en", "de", "fr", "ru"), asked each time an ad is shown;
    // unset, the game's current language.
    std::function<std::string()> language;
};

// What a rewarded video gives when watched to its end.
inline constexpr std::string_view REWARD_TYPE = "joker";
inline constexpr double REWARD_AMOUNT = 1;

// The game's own ad network client ("house ads"): advertisements are creatives that the
// game's services serve (see house_ad_creative.h), drawn by the engine over the game (see
// ad_overlay.h and ad_banner_strip.h).
//
// Loads ask the services through a web client of the ad client's own and are answered on the
// main thread, whence their events go to the client's event thread, like every other event.
// A load replaces the object's load in flight and what it had loaded. Showing a fullscreen ad
// takes what was loaded (load again for the next showing). Only one fullscreen ad shows at a
// time: a Show while one is showing, before anything has loaded, or without a running engine is
// refused with a log line and raises nothing; the ad stays loaded. A banner shows its creative
// from the moment it is both loaded and shown; a load that fails takes it off the screen.
// Destroying a banner or interstitial ends its events, also those already queued.
//
// Operations are for the main thread (Subscribe and the getters for any thread). Destroying
// the client stops its loads and its event thread (dropping events not yet raised) and closes
// a fullscreen ad that is showing; ad objects that outlive it do nothing more.
class HouseAds final : public MobileAds {
  public:
    explicit HouseAds(HouseAdsOptions options);
    ~HouseAds() override;
    HouseAds(const HouseAds&) = delete;
    HouseAds& operator=(const HouseAds&) = delete;

    void Initialize(const std::string& appId) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId,
                                             AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    RewardedVideoAd& RewardedVideo() override;
    // Kept and logged; the house ads serve the same either way.
    void SetAppLovinHasUserConsent(bool consent) override;
    void InitializeAppLovin() override;

    bool appLovinHasUserConsent() const;
    std::string applicationId() const;

  private:
    std::shared_ptr<HouseAdsCore> core_;
    std::unique_ptr<HouseRewardedVideoAd> rewarded_;
};

}  // namespace vorra::services::ads
