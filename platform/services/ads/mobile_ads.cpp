#include "platform/services/ads/mobile_ads.h"

#include <atomic>
#include <utility>

namespace vorra::services::ads {

namespace {

// Installed once at start (or by a test) and read on any thread afterwards.
std::shared_ptr<MobileAds>& Installed() {
    static std::shared_ptr<MobileAds> client;
    return client;
}

}  // namespace

MobileAds* MobileAds::Instance() {
    return std::atomic_load(&Installed()).get();
}

void MobileAds::SetInstance(std::shared_ptr<MobileAds> client) {
    std::atomic_store(&Installed(), std::move(client));
}

}  // namespace vorra::services::ads
