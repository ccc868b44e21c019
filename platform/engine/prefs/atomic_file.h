#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vorra {

// Replaces the file's content so that a crash at any moment leaves either the old or the new
// content: the text goes to a temporary file in the same folder, is flushed to disk, and is
// renamed over the file; then the folder entry is flushed too. Throws std::runtime_error with
// the reason; the old file is untouched then and the temporary file removed.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view content);

// Removes the temporary files that saves of this file left behind when the process was killed
// before the rename, once they are older than `age` (a younger one may belong to a save that
// another process is making). Answers how many were removed; errors are ignored.
int RemoveStaleTemporaryFiles(const std::filesystem::path& file,
                              std::filesystem::file_time_type::duration age);

}  // namespace vorra
