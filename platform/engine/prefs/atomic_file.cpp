#include "platform/engine/prefs/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorra {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int error) {
    throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(error));
}

// Closes the descriptor and removes the temporary file unless the rename took it over.
constexpr std::string_view TEMPORARY_INFIX = ".tmp-";
constexpr std::string_view TEMPORARY_SUFFIX = "XXXXXX";  // what mkstemp replaces

class TemporaryFile {
  public:
    explicit TemporaryFile(const std::filesystem::path& target) {
        std::string pattern =
            target.string() + std::string(TEMPORARY_INFIX) + std::string(TEMPORARY_SUFFIX);
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        fd_ = mkstemp(name.data());
        if (fd_ < 0) {
            Fail("cannot create a temporary file beside", target, errno);
        }
        path_ = name.data();
    }
    ~TemporaryFile() {
        Close();
        if (!renamed_) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void Write(std::string_view content) {
        size_t written = 0;
        while (written < content.size()) {
            const ssize_t result = ::write(fd_, content.data() + written, content.size() - written);
            if (result < 0) {
                if (errno == EINTR) {
                    continue;
                }
                Fail("cannot write", path_, errno);
            }
            written += static_cast<size_t>(result);
        }
        if (::fsync(fd_) != 0) {
            Fail("cannot flush", path_, errno);
        }
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            Fail("cannot close", path_, errno);
        }
    }

    void RenameTo(const std::filesystem::path& target) {
        if (std::rename(path_.c_str(), target.c_str()) != 0) {
            Fail("cannot replace", target, errno);
        }
        renamed_ = true;
    }

  private:
    void Close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    int fd_ = -1;
    std::filesystem::path path_;
    bool renamed_ = false;
};

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& file, std::string_view content) {
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw std::runtime_error("cannot create the folder " + folder.string() + ": " +
                                 error.message());
    }
    TemporaryFile temporary(file);
    temporary.Write(content);
    temporary.RenameTo(file);
    SyncFolder(folder);
}

int RemoveStaleTemporaryFiles(const std::filesystem::path& file,
                              std::filesystem::file_time_type::duration age) {
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const std::string prefix = file.filename().string() + std::string(TEMPORARY_INFIX);
    const auto cutoff = std::filesystem::file_time_type::clock::now() - age;
    int removed = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != prefix.size() + TEMPORARY_SUFFIX.size() || !name.starts_with(prefix) ||
            !entry.is_regular_file(error)) {
            continue;
        }
        const auto written = entry.last_write_time(error);
        if (!error && written < cutoff && std::filesystem::remove(entry.path(), error)) {
            removed++;
        }
    }
    return removed;
}

}  // namespace vorra
