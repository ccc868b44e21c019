/*
 * Gives the AdMob adapters a masked unit id for logs, the installed client, and a fresh request
 * for each kind of advertisement.
 */
#include "ads/admob_support.h"

#include <stdexcept>

#include "ads/test_devices.h"
#include "lib/core/string_extensions.h"

namespace kiv::AdMediator {

using ::vorra::services::ads::AdRequest;
using ::vorra::services::ads::MobileAds;

std::string ObfuscatedAdUnit(std::string_view adUnitId) {
    return core::StringExtensions::Obfuscate(adUnitId, 0, 4);
}

MobileAds& AdClient() {
    MobileAds* client = MobileAds::Instance();
    if (client == nullptr) {
        throw std::logic_error("no ad network client is installed");
    }
    return *client;
}

AdRequest BannerRequest() {
    AdRequest request;
    request.testDevices.assign(TEST_DEVICES.begin(), TEST_DEVICES.end());
    return request;
}

AdRequest InterstitialRequest() {
    AdRequest request;
    // Index 5 is the last of the six entries: reordering TEST_DEVICES changes the device used
    // here, and a shorter table would put the index out of range.
    request.testDevices.emplace_back(TEST_DEVICES[5]);
    return request;
}

AdRequest RewardedVideoRequest() {
    return AdRequest{};
}

}  // namespace kiv::AdMediator
