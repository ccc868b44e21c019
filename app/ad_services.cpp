/*
 * Builds the remote configuration and the ad client from one services address and puts each in its
 * process-wide slot, then empties the slots in the reverse order.
 */
#include "app/ad_services.h"

#include <memory>

#include "lib/engine/dispatcher.h"
#include "platform/services/ads/house_ads.h"
#include "platform/services/remote_config/service_remote_config.h"

namespace vorra::app {

void InstallAdServices(const std::string& servicesUrl) {
    vorra::services::RemoteConfig::SetInstance(
        std::make_shared<vorra::services::ServiceRemoteConfig>(
            servicesUrl, vorra::services::ServiceRemoteConfig::DefaultCacheFile()));
    vorra::services::ads::HouseAdsOptions options;
    options.servicesUrl = servicesUrl;
    // Whatever thread the client calls this on, the action itself runs on the main thread.
    options.postToMainThread = [](std::function<void()> action) {
        kiv::engine::Dispatcher::RunOnMainThread(std::move(action));
    };
    vorra::services::ads::MobileAds::SetInstance(
        std::make_shared<vorra::services::ads::HouseAds>(std::move(options)));
}

void RemoveAdServices() {
    // Ads go first, so the ad client is never installed without the configuration.
    vorra::services::ads::MobileAds::SetInstance(nullptr);
    vorra::services::RemoteConfig::SetInstance(nullptr);
}

}  // namespace vorra::app
