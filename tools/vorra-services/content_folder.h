#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vorra::services {

// What reading one published document gave.
enum class ContentOutcome {
    Found,     // content holds the file
    Absent,    // no such document (or a name that can never be one)
    TooLarge,  // the file is larger than the limit; content is empty
    Unreadable,
};

struct ContentLookup {
    ContentOutcome outcome = ContentOutcome::Absent;
    std::string content;
};

// The documents a host publishes in one folder (the update notices, the ad creatives): the
// files NAME.json, NAME being 1 to 64 characters of ASCII letters, digits, '_', '-' and '.'
// (the game asks for its package id, "torvane.vorra.free.json"), not starting with a dot and
// without two dots in a row. Nothing outside the folder is ever read: other names are absent
// by their shape alone (no separators), and a relative symbolic link counts only when it
// resolves to a regular file inside the folder, checked by the open itself. Files are read
// anew on every request, so a host edits them without a restart. Safe to use from several
// threads.
class ContentFolder {
  public:
    // A folder that does not exist (yet) serves nothing until it does.
    ContentFolder(std::filesystem::path folder, std::size_t maxBytes);

    // fileName is the last part of the request path, "NAME.json".
    ContentLookup Read(std::string_view fileName) const;

    static bool IsDocumentFileName(std::string_view fileName);
    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
    std::size_t maxBytes_;
};

// One document the host names by its path (the remote configuration), read anew on every call
// with the same limit and checks as a folder's, its links followed wherever they lead: the host
// chose the path. A missing file is Absent.
ContentLookup ReadContentFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace vorra::services
