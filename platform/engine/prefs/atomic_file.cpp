#include "platform/engine/prefs/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorra {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int error) {
    throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(error));
}

// A temporary file is named "<file>.tmp-<pid>-<token>-<unique>": the process id and a token
// of the writing process, so that the next start can tell a temporary whose writer is gone
// from one of a save in progress, and mkstemp's unique part. Older versions wrote
// "<file>.tmp-<unique>".
constexpr std::string_view TEMPORARY_INFIX = ".tmp-";
constexpr std::string_view TEMPORARY_SUFFIX = "XXXXXX";  // what mkstemp replaces
constexpr size_t TOKEN_LENGTH = 8;

// Tells this process from an earlier one that had the same id (in a container the game may get
// the same process id at every start).
const std::string& ProcessToken() {
    static const std::string token = [] {
        uint32_t value = 0;
        try {
            value = std::random_device{}();
        } catch (const std::exception&) {
            value =
                static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
        }
        char text[TOKEN_LENGTH + 1];
        std::snprintf(text, sizeof text, "%08x", value);
        return std::string(text, TOKEN_LENGTH);
    }();
    return token;
}

// What the name of a temporary file tells of its writer; `rest` is the part after the prefix.
enum class Writer {
    NotOurs,  // not a name this code makes
    Gone,     // the writing process has ended
    Running,  // this very process
    Unknown,  // an older name without a process, or a process id in use now
};

Writer WriterOf(std::string_view rest) {
    if (rest.size() == TEMPORARY_SUFFIX.size()) {
        return Writer::Unknown;
    }
    const size_t pidEnd = rest.find('-');
    if (pidEnd == std::string_view::npos ||
        rest.size() != pidEnd + 1 + TOKEN_LENGTH + 1 + TEMPORARY_SUFFIX.size() ||
        rest[pidEnd + 1 + TOKEN_LENGTH] != '-') {
        return Writer::NotOurs;
    }
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + pidEnd, pid);
    const std::string_view token = rest.substr(pidEnd + 1, TOKEN_LENGTH);
    if (error != std::errc() || end != rest.data() + pidEnd || pid <= 0 ||
        token.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
        return Writer::NotOurs;  // never asks kill() about 0 or a negative id: those are groups
    }
    if (pid == ::getpid()) {
        return token == ProcessToken() ? Writer::Running : Writer::Gone;
    }
    if (::kill(pid, 0) != 0 && errno == ESRCH) {
        return Writer::Gone;
    }
    // Alive, or another user's: a running save of another process of the game, or an unrelated
    // process that got the id of a writer that is gone.
    return Writer::Unknown;
}

// Closes the descriptor and removes the temporary file unless the rename took it over.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::filesystem::path& target) {
        std::string pattern = target.string() + std::string(TEMPORARY_INFIX) +
                              std::to_string(::getpid()) + "-" + ProcessToken() + "-" +
                              std::string(TEMPORARY_SUFFIX);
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
        if (!name.starts_with(prefix) || !entry.is_regular_file(error)) {
            continue;
        }
        bool stale = false;
        switch (WriterOf(std::string_view(name).substr(prefix.size()))) {
            case Writer::NotOurs:
            case Writer::Running:
                break;
            case Writer::Gone:
                stale = true;
                break;
            case Writer::Unknown: {
                const auto written = entry.last_write_time(error);
                stale = !error && written < cutoff;
                break;
            }
        }
        if (stale && std::filesystem::remove(entry.path(), error)) {
            removed++;
        }
    }
    return removed;
}

}  // namespace vorra
