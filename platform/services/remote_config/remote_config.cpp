#include "platform/services/remote_config/remote_config.h"

#include <atomic>
#include <utility>

namespace vorra::services {

namespace {

// Installed once at start (or by a test) and read on any thread afterwards.
std::shared_ptr<RemoteConfig>& Installed() {
    static std::shared_ptr<RemoteConfig> config;
    return config;
}

}  // namespace

RemoteConfig* RemoteConfig::Instance() {
    return std::atomic_load(&Installed()).get();
}

void RemoteConfig::SetInstance(std::shared_ptr<RemoteConfig> config) {
    std::atomic_store(&Installed(), std::move(config));
}

}  // namespace vorra::services
