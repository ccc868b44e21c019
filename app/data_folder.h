#pragma once

#include <optional>
#include <string>

namespace vorra::app {

// The folder that keeps the preferences and the log: the override when given, else
// $XDG_DATA_HOME/vorra, else ~/.local/share/vorra. Relative XDG values are ignored, as the
// base-directory rules ask.
std::string DataFolder(const std::optional<std::string>& override);

}  // namespace vorra::app
