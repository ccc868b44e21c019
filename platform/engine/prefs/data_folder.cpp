/*
 * Decides which folder holds the user's data and keeps to that answer once something is about to
 * write there. One mutex guards two values: the override, which SetDataFolder may replace, and the
 * fixed folder, which UseDataFolder sets once and nothing clears. DataFolder only looks and fixes
 * nothing, while PrepareDataFolder fixes the folder and then creates it. SetDataFolder therefore
 * has to come before the first use.
 */
#include "platform/engine/prefs/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/core/log.h"

namespace vorra {
namespace {

struct FolderState {
    std::mutex mutex;
    // Empty means that no override is set.
    std::filesystem::path override;
    // The folder in use, once something has written or is about to write into it.
    std::optional<std::filesystem::path> fixed;
};

// Built at the first call, so code that runs during static initialization can use it too.
FolderState& State() {
    static FolderState state;
    return state;
}

bool IsAbsolute(const char* path) {
    return path != nullptr && std::filesystem::path(path).is_absolute();
}

}  // namespace

namespace detail {

std::optional<std::filesystem::path> AccountHome() {
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when it has no suggestion.
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 4096);
    passwd entry{};
    passwd* result = nullptr;
    for (;;) {
        const int error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &result);
        // Doubles the buffer while the entry does not fit, for example 4096 to 8192, up to 1 MiB;
        // after that the account counts as having no home.
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || result == nullptr || result->pw_dir == nullptr) {
            return std::nullopt;
        }
        // pw_dir points into the buffer, so it is copied into a path before the buffer goes away.
        return std::filesystem::path(result->pw_dir);
    }
}

std::filesystem::path DefaultDataFolder(
    const char* xdgDataHome, const char* home,
    const std::function<std::optional<std::filesystem::path>()>& accountHome) {
    // Relative values are ignored, as the base-directory rules ask: they would depend on the
    // folder the game happens to be started from.
    if (IsAbsolute(xdgDataHome)) {
        return std::filesystem::path(xdgDataHome) / "vorra";
    }
    std::filesystem::path base;
    if (IsAbsolute(home)) {
        base = home;
    } else if (const std::optional<std::filesystem::path> account = accountHome();
               account && account->is_absolute()) {
        // A service or a stripped environment has no HOME; the account database still knows.
        base = *account;
    } else {
        throw DataFolderError(
            "no folder for the game's data: XDG_DATA_HOME and HOME are unset or not absolute "
            "paths and the account has no home folder; choose one with --data-dir");
    }
    // HOME "/home/player" gives "/home/player/.local/share/vorra", while an XDG_DATA_HOME of
    // "/data" has already given "/data/vorra" above.
    return base / ".local" / "share" / "vorra";
}

}  // namespace detail

std::filesystem::path DataFolder() {
    FolderState& state = State();
    {
        const std::lock_guard lock(state.mutex);
        if (state.fixed) {
            return *state.fixed;
        }
        if (!state.override.empty()) {
            return state.override;
        }
    }
    // Not stored, so a later call reads the environment again.
    return detail::DefaultDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
                                     detail::AccountHome);
}

bool SetDataFolder(const std::filesystem::path& folder) {
    std::filesystem::path chosen = folder;
    if (!chosen.empty()) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(chosen, error);
        if (!error) {
            chosen = absolute.lexically_normal();
        }
        // Normalizing keeps a trailing slash, which leaves the file name empty. The root "/" has
        // no relative part and stays as it is.
        if (!chosen.has_filename() && chosen.has_relative_path()) {
            chosen = chosen.parent_path();  // "dir/" is "dir"
        }
    }
    FolderState& state = State();
    std::optional<std::filesystem::path> inUse;
    {
        const std::lock_guard lock(state.mutex);
        if (!state.fixed) {
            state.override = std::move(chosen);
            return true;
        }
        // Copied so that the message is logged after the lock is released; the mutex is not
        // recursive.
        inUse = state.fixed;
    }
    Log::Error("The data folder cannot change to \"" + folder.string() + "\": " + inUse->string() +
               " is already in use");
    return false;
}

std::filesystem::path UseDataFolder() {
    FolderState& state = State();
    // Held while the default is worked out, so two threads cannot fix different folders. If that
    // throws, nothing is fixed and the next call tries again.
    const std::lock_guard lock(state.mutex);
    if (!state.fixed) {
        state.fixed = !state.override.empty()
                          ? state.override
                          : detail::DefaultDataFolder(std::getenv("XDG_DATA_HOME"),
                                                      std::getenv("HOME"), detail::AccountHome);
    }
    return *state.fixed;
}

std::filesystem::path PrepareDataFolder() {
    // The folder stays fixed even when creating it fails below.
    const std::filesystem::path folder = UseDataFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw DataFolderError("cannot create the data folder " + folder.string() + ": " +
                              error.message());
    }
    // Answers false also when the check itself fails, so the error code needs no separate test.
    if (!std::filesystem::is_directory(folder, error)) {
        throw DataFolderError("the data folder " + folder.string() + " is not a folder");
    }
    return folder;
}

}  // namespace vorra
