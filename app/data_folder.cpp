/*
 * Works out the path from the override and environment alone, without creating or checking the
 * folder.
 */
#include "app/data_folder.h"

#include <cstdlib>

namespace vorra::app {

std::string DataFolder(const std::optional<std::string>& override) {
    if (override && !override->empty()) {
        return *override;
    }
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/vorra";
    }
    const char* home = std::getenv("HOME");
    // With HOME unset or empty this gives ./.local/share/vorra, relative to the working directory.
    return std::string(home != nullptr && home[0] != '\0' ? home : ".") + "/.local/share/vorra";
}

}  // namespace vorra::app
