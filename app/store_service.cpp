/*
 * Puts together the sandbox store's options and publishes the store as the shared purchase
 * service, which removal clears again. Installing a second time replaces the instance.
 */
#include "app/store_service.h"

#include <memory>

#include "lib/engine/dispatcher.h"
#include "platform/core/device.h"
#include "platform/services/store/sandbox_store.h"
#include "platform/services/store/store_backend.h"
#include "stats/player_statistics_controller.h"

namespace vorra::app {

std::string StoreNameForPlatform() {
    switch (vorra::Device::Platform()) {
        case vorra::PlatformKind::Android:
            return "GooglePlay";
        case vorra::PlatformKind::IOS:
            return "AppStore";
        case vorra::PlatformKind::Desktop:
            break;
    }
    // Reached by Desktop and by any value the switch does not name.
    return "Desktop";
}

void InstallStoreService(const std::string& servicesUrl) {
    using namespace vorra::services::store;
    SandboxStoreOptions options;
    options.storeName = StoreNameForPlatform();
    // Language and client id are functions, so they are looked up when the store asks, not fixed
    // at installation.
    options.language = [] { return std::string(vorra::Device::TextLanguageCode()); };
    options.clientId = [] { return PlayerStatisticsController::ClientId(); };
    options.backend =
        std::make_unique<ServicesStoreBackend>(servicesUrl, [](std::function<void()> action) {
            kiv::engine::Dispatcher::RunOnMainThread(std::move(action));
        });
    options.showSheet = SandboxStore::EngineSheets();
    PurchaseService::SetInstance(std::make_shared<SandboxStore>(std::move(options)));
}

void RemoveStoreService() {
    vorra::services::store::PurchaseService::SetInstance(nullptr);
}

}  // namespace vorra::app
