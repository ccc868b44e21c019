#pragma once

#include <filesystem>
#include <string_view>

namespace vorra {

// A free name for keeping what could not be read, for inspection:
// `<stem>.damaged-<local time><extension>`, the time as YYYYMMDD-HHMMSS, with "-1", "-2", ...
// after the time while that name is taken.
std::filesystem::path FreeDamagedCopyName(const std::filesystem::path& stem,
                                          std::string_view extension);

}  // namespace vorra
