/*
 * Chooses a content folder from the running binary's own path, testing the folder beside it and
 * then the source tree's; a failed lookup leads to a fallback, not an exception.
 */
#include "tools/vorra-services/content_location.h"

#include <system_error>

namespace vorra::services {

namespace detail {

std::filesystem::path ContentFolderFor(const std::filesystem::path& executable,
                                       const std::filesystem::path& installed,
                                       const std::filesystem::path& source) {
    std::error_code error;
    if (executable.empty()) {
        return source;  // nowhere to look beside
    }
    // With "/opt/v/bin/tool" and "../share/c" this gives "/opt/v/share/c"; the ".." is removed in
    // the text alone, without asking the disk.
    const std::filesystem::path beside = (executable.parent_path() / installed).lexically_normal();
    if (std::filesystem::is_directory(beside, error) ||
        !std::filesystem::is_directory(source, error)) {
        return beside;
    }
    return source;
}

}  // namespace detail

std::filesystem::path DefaultContentFolder() {
    // On failure the path comes back empty, and ContentFolderFor then answers the source folder.
    std::error_code error;
    // Not argv[0]: a program started through PATH has no folder in it.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return detail::ContentFolderFor(executable, VORRA_CONTENT_FROM_BINDIR,
                                    VORRA_SOURCE_CONTENT_DIR);
}

}  // namespace vorra::services
