#include "tools/vorra-services/notice_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

namespace vorra::services {

namespace {

constexpr std::string_view kSuffix = ".json";
constexpr std::size_t kMaxNameLength = 64;

bool IsNameCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           c == '-' || c == '.';
}

// Closes the descriptor on every way out.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Whether `path` is `folder` itself or below it; both are canonical.
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const auto [folderEnd, pathAt] =
        std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folderEnd == folder.end() && pathAt != path.end();
}

}  // namespace

NoticeFolder::NoticeFolder(std::filesystem::path folder, std::size_t maxBytes)
    : folder_(std::move(folder)), maxBytes_(maxBytes) {}

bool NoticeFolder::IsNoticeFileName(std::string_view fileName) {
    if (fileName.size() <= kSuffix.size() || !fileName.ends_with(kSuffix)) {
        return false;
    }
    const std::string_view name = fileName.substr(0, fileName.size() - kSuffix.size());
    // Dots are the package ids' own ("torvane.vorra.free"); a leading dot or a pair of them
    // never names a notice, though without a separator neither could leave the folder.
    return name.size() <= kMaxNameLength && name.front() != '.' &&
           name.find("..") == std::string_view::npos &&
           std::all_of(name.begin(), name.end(), IsNameCharacter);
}

NoticeFolder::Lookup NoticeFolder::Read(std::string_view fileName) const {
    if (!IsNoticeFileName(fileName)) {
        return {};
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(folder_, error);
    if (error) {
        return {};
    }
    // Resolving the link before opening, and opening the result without following a link,
    // keeps a link that points elsewhere (or is swapped for one meanwhile) from being read.
    const std::filesystem::path target =
        std::filesystem::weakly_canonical(folder / std::string(fileName), error);
    if (error || !IsInside(target, folder)) {
        return {};
    }
    // O_NONBLOCK: a FIFO put there must not hold the request; it is refused below anyway.
    const FileDescriptor file(open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) {
        return {errno == ENOENT || errno == ELOOP ? Outcome::Absent : Outcome::Unreadable, {}};
    }
    struct stat facts {};
    if (fstat(file.get(), &facts) != 0) {
        return {Outcome::Unreadable, {}};
    }
    if (!S_ISREG(facts.st_mode)) {
        return {};
    }
    if (static_cast<std::size_t>(facts.st_size) > maxBytes_) {
        return {Outcome::TooLarge, {}};
    }
    // Read one byte past the limit, so that a file growing meanwhile is still caught.
    Lookup lookup{Outcome::Found, std::string(maxBytes_ + 1, '\0')};
    std::size_t length = 0;
    while (length < lookup.content.size()) {
        const ssize_t n =
            read(file.get(), lookup.content.data() + length, lookup.content.size() - length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return {Outcome::Unreadable, {}};
        }
        if (n == 0) {
            break;
        }
        length += static_cast<std::size_t>(n);
    }
    if (length > maxBytes_) {
        return {Outcome::TooLarge, {}};
    }
    lookup.content.resize(length);
    return lookup;
}

}  // namespace vorra::services
