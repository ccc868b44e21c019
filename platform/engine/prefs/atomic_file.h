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
// before the rename. A temporary whose writing process has ended goes at once; a temporary of
// this process stays (a save in progress). When its writer cannot be told (a name of an older
// version, or a process id that a running process has, which may be another save in progress
// or an unrelated process that got the id later), it goes once it is older than `age`.
// Answers how many were removed; errors are ignored.
int RemoveStaleTemporaryFiles(const std::filesystem::path& file,
                              std::filesystem::file_time_type::duration age);

}  // namespace vorra
