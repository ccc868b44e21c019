#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorra {

// There is no folder for the user's data: no override, no absolute XDG_DATA_HOME, and no home
// folder either in HOME or in the account database. The game refuses to start then rather than
// scatter its files into whatever the current folder happens to be.
class DataFolderError : public std::runtime_error {
  public:
    explicit DataFolderError(const std::string& message) : std::runtime_error(message) {}
};

// The name of the log file in the data folder.
inline constexpr std::string_view kLogFileName = "vorra.log";

// The folder that keeps the user's data (preferences, saved game, log), the one answer for the
// game, its log and the tools: the folder set with SetDataFolder (the --data-dir option), else
// $XDG_DATA_HOME/vorra when that is an absolute path, else <home>/.local/share/vorra, where
// <home> is $HOME when that is an absolute path, else the account's home folder from the
// account database. Throws DataFolderError when none of these exists.
std::filesystem::path DataFolder();

// Overrides the data folder for the rest of the process (a relative folder is taken from the
// current folder now); an empty path restores the default. Once the folder is in use (see
// UseDataFolder) a change is a programmer's mistake: it is refused with an error in the log and
// the answer is false, so that nothing is ever written to two places.
bool SetDataFolder(const std::filesystem::path& folder);

// DataFolder(), fixed for the rest of the process: whatever writes into the folder asks through
// this (the shared preferences store at its first use, PrepareDataFolder).
std::filesystem::path UseDataFolder();

// For start-up: UseDataFolder(), with the folder created when missing. Throws DataFolderError
// with a message for the user when there is no folder or it cannot be created.
std::filesystem::path PrepareDataFolder();

namespace detail {

// DataFolder() without the override, from the given environment values (null when unset) and
// the account's home folder (asked only when needed); for tests.
std::filesystem::path DefaultDataFolder(
    const char* xdgDataHome, const char* home,
    const std::function<std::optional<std::filesystem::path>()>& accountHome);

// The home folder of the process's account in the account database, if it has one.
std::optional<std::filesystem::path> AccountHome();

}  // namespace detail

}  // namespace vorra
