#pragma once

#include <string>

namespace vorra::app {

// The purchase service of the run: the sandbox store on the game's services at `servicesUrl`,
// under the store of the platform the game runs as ("GooglePlay" on Android, "AppStore" on
// iOS, else "Desktop"); the joker manager finds it through its Instance(). Remove it once the
// frame loop has ended and before the engine goes.
void InstallStoreService(const std::string& servicesUrl);
void RemoveStoreService();

// The store's name for the platform the game runs as.
std::string StoreNameForPlatform();

}  // namespace vorra::app
