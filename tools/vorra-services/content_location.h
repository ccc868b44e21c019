#pragma once

#include <filesystem>

namespace vorra::services {

// The folder of the documents vorra-services serves by default, the remote configuration and
// the ad creatives: the installed one, <prefix>/share/vorra/content beside
// <prefix>/bin/vorra-services, when it exists; else the source tree's content folder, for a
// binary run from the build tree (or a test program that runs the server in-process).
std::filesystem::path DefaultContentFolder();

namespace detail {

// DefaultContentFolder() for the given executable: `installed` is the content folder relative
// to the executable's folder. When neither folder exists, the installed one, which then serves
// nothing; without an executable (its path unknown), the source one.
std::filesystem::path ContentFolderFor(const std::filesystem::path& executable,
                                       const std::filesystem::path& installed,
                                       const std::filesystem::path& source);

}  // namespace detail

}  // namespace vorra::services
