#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vorra::services {

// The update-notice documents a host publishes: the files NAME.json of one folder, NAME being
// 1 to 64 characters of ASCII letters, digits, '_', '-' and '.' (the game asks for its package
// id, "torvane.vorra.free.json"), not starting with a dot and without two dots in a row.
// Nothing outside the folder is ever read: other names are absent by their shape alone (no
// separators), and a relative symbolic link counts only when it resolves to a regular file
// inside the folder, checked by the open itself. Files are read anew on every request, so a
// host edits them without a restart. Safe to use from several threads.
class NoticeFolder {
  public:
    enum class Outcome {
        Found,     // content holds the file
        Absent,    // no such notice (or a name that can never be one)
        TooLarge,  // the file is larger than the limit; content is empty
        Unreadable,
    };
    struct Lookup {
        Outcome outcome = Outcome::Absent;
        std::string content;
    };

    // A folder that does not exist (yet) serves nothing until it does.
    NoticeFolder(std::filesystem::path folder, std::size_t maxBytes);

    // fileName is the last part of the request path, "NAME.json".
    Lookup Read(std::string_view fileName) const;

    static bool IsNoticeFileName(std::string_view fileName);
    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
    std::size_t maxBytes_;
};

}  // namespace vorra::services
