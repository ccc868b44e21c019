#pragma once

#include <filesystem>
#include <string_view>

namespace vorra {

// A free name for keeping what could not be read, for inspection:
// `<stem>.damaged-<local time><extension>`, the time as YYYYMMDD-HHMMSS, with "-1", "-2", ...
// after the time while that name is taken.
std::filesystem::path FreeDamagedCopyName(const std::filesystem::path& stem,
                                          std::string_view extension);

// Moves a file that could not be read out of the way, under such a free name, and answers
// that name; throws std::filesystem::filesystem_error when it cannot be moved.
std::filesystem::path MoveAside(const std::filesystem::path& file);

}  // namespace vorra
