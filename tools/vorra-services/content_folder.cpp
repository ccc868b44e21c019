#include "tools/vorra-services/content_folder.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace vorra::services {

namespace {

constexpr std::string_view kSuffix = ".json";
constexpr std::size_t kMaxNameLength = 64;
constexpr int kOpenAttempts = 8;
// O_NONBLOCK: a FIFO put there must not hold the request; the reader refuses it.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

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

// Opens `name` below the folder `folderFd` for reading. The kernel resolves the whole path
// beneath the folder in one step: a link may lead to another file inside it, never out of it
// (an absolute link, or ".." past the folder, fails with EXDEV), and a link swapped in while
// the path is walked cannot change that, as a check made before the open could.
int OpenBeneath(int folderFd, const std::string& name) {
    open_how how{};
    how.flags = kReadFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    // EAGAIN: a rename elsewhere raced the walk, and the kernel asks to try again.
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        const long fd = syscall(SYS_openat2, folderFd, name.c_str(), &how, sizeof(how));
        if (fd >= 0) {
            return static_cast<int>(fd);
        }
        if (errno == ENOSYS) {
            // A kernel without openat2: no link is followed at all, which can only refuse more.
            return openat(folderFd, name.c_str(), kReadFlags | O_NOFOLLOW);
        }
        if (errno != EAGAIN && errno != EINTR) {
            break;
        }
    }
    return -1;
}

// Reads an open file of at most maxBytes: a regular file only (a FIFO or a device is absent).
ContentLookup ReadOpenFile(const FileDescriptor& file, std::size_t maxBytes) {
    struct stat facts {};
    if (fstat(file.get(), &facts) != 0) {
        return {ContentOutcome::Unreadable, {}};
    }
    if (!S_ISREG(facts.st_mode)) {
        return {};
    }
    if (static_cast<std::size_t>(facts.st_size) > maxBytes) {
        return {ContentOutcome::TooLarge, {}};
    }
    // Read one byte past the limit, so that a file growing meanwhile is still caught.
    ContentLookup lookup{ContentOutcome::Found, std::string(maxBytes + 1, '\0')};
    std::size_t length = 0;
    while (length < lookup.content.size()) {
        const ssize_t n =
            read(file.get(), lookup.content.data() + length, lookup.content.size() - length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return {ContentOutcome::Unreadable, {}};
        }
        if (n == 0) {
            break;
        }
        length += static_cast<std::size_t>(n);
    }
    if (length > maxBytes) {
        return {ContentOutcome::TooLarge, {}};
    }
    lookup.content.resize(length);
    return lookup;
}

// What a failed open means for the caller: a name that leads nowhere is absent.
ContentLookup FailedOpen(int error) {
    return {error == ENOENT || error == ELOOP || error == EXDEV || error == ENOTDIR
                ? ContentOutcome::Absent
                : ContentOutcome::Unreadable,
            {}};
}

}  // namespace

ContentFolder::ContentFolder(std::filesystem::path folder, std::size_t maxBytes)
    : folder_(std::move(folder)), maxBytes_(maxBytes) {}

bool ContentFolder::IsDocumentFileName(std::string_view fileName) {
    if (fileName.size() <= kSuffix.size() || !fileName.ends_with(kSuffix)) {
        return false;
    }
    const std::string_view name = fileName.substr(0, fileName.size() - kSuffix.size());
    // Dots are the package ids' own ("torvane.vorra.free"); a leading dot or a pair of them
    // never names a document, though without a separator neither could leave the folder.
    return name.size() <= kMaxNameLength && name.front() != '.' &&
           name.find("..") == std::string_view::npos &&
           std::all_of(name.begin(), name.end(), IsNameCharacter);
}

ContentLookup ContentFolder::Read(std::string_view fileName) const {
    if (!IsDocumentFileName(fileName)) {
        return {};
    }
    const FileDescriptor folder(open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
        return {};
    }
    const FileDescriptor file(OpenBeneath(folder.get(), std::string(fileName)));
    if (file.get() < 0) {
        return FailedOpen(errno);
    }
    return ReadOpenFile(file, maxBytes_);
}

ContentLookup ReadContentFile(const std::filesystem::path& file, std::size_t maxBytes) {
    const FileDescriptor opened(open(file.c_str(), kReadFlags));
    if (opened.get() < 0) {
        return FailedOpen(errno);
    }
    return ReadOpenFile(opened, maxBytes);
}

}  // namespace vorra::services
