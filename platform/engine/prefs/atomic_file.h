#pragma once

#include <filesystem>
#include <string_view>

namespace vorra {

// Replaces the file's content so that a crash at any moment leaves either the old or the new
// content: the text goes to a temporary file in the same folder, is flushed to disk, and is
// renamed over the file; then the folder entry is flushed too. Throws std::runtime_error with
// the reason; the old file is untouched then and the temporary file removed.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view content);

}  // namespace vorra
