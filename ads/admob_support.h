#pragma once

#include <string>
#include <string_view>

#include "platform/services/ads/mobile_ads.h"

namespace kiv::AdMediator {

// What the AdMob adapters share.

// An ad unit id as the log shows it: every character but the last four masked.
std::string ObfuscatedAdUnit(std::string_view adUnitId);

// The installed ad network client; throws std::logic_error when none is installed.
::vorra::services::ads::MobileAds& AdClient();

// Requests carrying the test devices their kind is served test advertisements on
// (test_devices.h): banners all six, interstitials the sixth, rewarded videos none.
::vorra::services::ads::AdRequest BannerRequest();
::vorra::services::ads::AdRequest InterstitialRequest();
::vorra::services::ads::AdRequest RewardedVideoRequest();

}  // namespace kiv::AdMediator
