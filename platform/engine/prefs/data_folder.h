#pragma once

#include <filesystem>

namespace vorra {

// The folder that keeps the user's data (preferences, saved game, log): the folder set with
// SetDataFolder (the --data-dir option), else $XDG_DATA_HOME/vorra when that is an absolute
// path, else ~/.local/share/vorra.
std::filesystem::path DataFolder();

// Overrides the data folder for the rest of the process; an empty path restores the default.
void SetDataFolder(const std::filesystem::path& folder);

}  // namespace vorra
