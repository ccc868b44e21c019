#include "platform/engine/prefs/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace vorra {
namespace {

std::mutex overrideMutex;
std::filesystem::path overrideFolder;

std::filesystem::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return home;
    }
    // Without HOME (a service or a stripped environment) the account database still knows.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 &&
        result != nullptr && result->pw_dir != nullptr) {
        return result->pw_dir;
    }
    return std::filesystem::current_path();
}

}  // namespace

std::filesystem::path DataFolder() {
    {
        const std::lock_guard lock(overrideMutex);
        if (!overrideFolder.empty()) {
            return overrideFolder;
        }
    }
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "vorra";
    }
    return HomeFolder() / ".local" / "share" / "vorra";
}

void SetDataFolder(const std::filesystem::path& folder) {
    const std::lock_guard lock(overrideMutex);
    overrideFolder = folder;
}

}  // namespace vorra
