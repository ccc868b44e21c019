#include "platform/core/log.h"

#include <fcntl.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace vorra {
namespace {

// Why the log cannot use `path`, from what lies there; `error` is errno of the failed open.
std::string OpenFailure(const std::filesystem::path& path, int error) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) {
            return "it is a symbolic link";
        }
        if (S_ISDIR(info.st_mode)) {
            return "it is a folder";
        }
        if (!S_ISREG(info.st_mode)) {
            return "it is not a regular file";
        }
    }
    return std::strerror(error);
}

// Opens the log file for appending, refusing whatever is not plainly our own file: a link
// (as root, a planted link would let the game append to any file of the system), a device,
// a pipe, a file with other names, or another user's file. Answers -1 and the reason.
int OpenLogFile(const std::filesystem::path& path, std::string& reason) {
    // O_NONBLOCK keeps a pipe without reader from blocking the start; it means nothing for a
    // regular file.
    const int fd = ::open(
        path.c_str(),
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0) {
        reason = OpenFailure(path, errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        reason = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        reason = "it is not a regular file";
    } else if (info.st_nlink > 1) {
        reason = "it has other names (hard links)";
    } else if (info.st_uid != ::geteuid()) {
        reason = "it belongs to another user";
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

// Says on standard error what became of the log file. The console logger may not exist yet and
// may be switched off; this must be seen anyway.
void Report(const std::string& message) {
    const std::string line = Log::SingleLine("vorra: " + message) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

void ReportUnusable(const std::filesystem::path& path, const std::string& reason) {
    Report("cannot write the log " + path.string() + ": " + reason);
}

// Whether `incoming` more bytes would take a file of `size` bytes past the limit; a line longer
// than the limit still goes into a file of its own.
bool Overflows(off_t size, size_t incoming) {
    return size > 0 && static_cast<uintmax_t>(size) + incoming > Log::kMaxFileSize;
}

off_t SizeOf(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? info.st_size : 0;
}

// Whether `path` still names the file open as `fd` (another process of the game may have
// started the log over already).
bool Names(const std::filesystem::path& path, int fd) {
    struct stat named {};
    struct stat opened {};
    return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &opened) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// The one older file kept beside the log: "vorra.log" keeps "vorra.1.log".
std::filesystem::path OlderFile(const std::filesystem::path& file) {
    return file.parent_path() / (file.stem().string() + ".1" + file.extension().string());
}

// Starts the full log at `path`, open as `fd`, over: the file becomes the older file, replacing
// the one before, and a new file is opened. Answers the descriptor to go on with, or -1 and the
// reason; `fd` is closed unless it is the answer. When no older file can be made the log starts
// over in place, so that it stays bounded anyway.
int StartOver(const std::filesystem::path& path, int fd, std::string& reason) {
    // Processes sharing the data folder take turns, so that each full file is moved only once.
    const bool locked = ::flock(fd, LOCK_EX) == 0;
    if (Names(path, fd)) {
        const std::filesystem::path older = OlderFile(path);
        if (::rename(path.c_str(), older.c_str()) != 0) {
            const int error = errno;
            Report("cannot keep the older log " + older.string() + ": " + std::strerror(error) +
                   "; the log starts over");
            if (::ftruncate(fd, 0) == 0) {
                if (locked) {
                    ::flock(fd, LOCK_UN);
                }
                return fd;
            }
        }
    }
    const int fresh = OpenLogFile(path, reason);
    ::close(fd);  // releases the lock
    return fresh;
}

// Opens the log at `path`, starting it over first when it is full, so that short runs that each
// add a little keep it bounded too. Answers -1 and the reason when it cannot be used.
int OpenBoundedLogFile(const std::filesystem::path& path, std::string& reason) {
    const int fd = OpenLogFile(path, reason);
    if (fd < 0 || !Overflows(SizeOf(fd), 0)) {
        return fd;
    }
    return StartOver(path, fd, reason);
}

// Appends the formatted lines to a descriptor we opened ourselves, so that the checks made
// on opening (no link, a regular file) hold for the file we write. The lines are written on a
// thread of the sink's own, in order, so that the thread that logs (the game's frames) never
// waits for the disk; flushing (at warnings and errors, and when the file is set anew) waits
// until every line so far is written. One write per line keeps lines whole when another process
// appends too. A line that would take the file past the limit starts it over first.
class LogFileSink final : public spdlog::sinks::base_sink<std::mutex> {
  public:
    LogFileSink(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {
        try {
            writer_ = std::thread([this] { WriterLoop(); });
        } catch (const std::system_error&) {
            // Without a thread the lines are written as they come.
        }
    }
    ~LogFileSink() override {
        {
            const std::lock_guard lock(queueMutex_);
            stopping_ = true;
        }
        queueChanged_.notify_all();
        if (writer_.joinable()) {
            writer_.join();  // after the last queued line
        }
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    LogFileSink(const LogFileSink&) = delete;
    LogFileSink& operator=(const LogFileSink&) = delete;

  protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
        spdlog::memory_buf_t formatted;
        formatter_->format(message, formatted);
        std::string line(formatted.data(), formatted.size());
        if (!writer_.joinable()) {
            WriteLine(line);
            return;
        }
        bool wake = false;
        {
            const std::lock_guard lock(queueMutex_);
            queue_.push_back(std::move(line));
            // The writer hears of the first line of a batch and of a full batch only.
            wake = queue_.size() == 1 || queue_.size() == kBatchLines;
        }
        if (wake) {
            queueChanged_.notify_all();
        }
    }
    void flush_() override {
        std::unique_lock lock(queueMutex_);
        flushWanted_ = true;
        queueChanged_.notify_all();
        queueChanged_.wait(lock, [&] { return queue_.empty() && !writing_; });
    }

  private:
    // Lines are written in batches, a short moment after the first of each, so that a burst of
    // lines costs the logging thread no wake-up of the writer per line.
    void WriterLoop() {
        std::unique_lock lock(queueMutex_);
        while (true) {
            queueChanged_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            queueChanged_.wait_for(lock, kBatchDelay, [&] {
                return stopping_ || flushWanted_ || queue_.size() >= kBatchLines;
            });
            flushWanted_ = false;  // the batch taken now holds every line logged so far
            if (queue_.empty()) {
                return;  // stopping, and every line is written
            }
            std::vector<std::string> lines;
            lines.swap(queue_);
            writing_ = true;
            lock.unlock();
            for (const std::string& line : lines) {
                WriteLine(line);
            }
            lock.lock();
            writing_ = false;
            queueChanged_.notify_all();
        }
    }

    void WriteLine(const std::string& line) {
        if (fd_ >= 0 && Overflows(SizeOf(fd_), line.size())) {
            std::string reason;
            fd_ = StartOver(path_, fd_, reason);
            if (fd_ < 0) {
                ReportUnusable(path_, reason);
            }
        }
        if (fd_ < 0) {
            return;
        }
        const char* data = line.data();
        size_t left = line.size();
        while (left > 0) {
            const ssize_t written = ::write(fd_, data, left);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                return;  // a full disk loses log lines, never the game
            }
            data += written;
            left -= static_cast<size_t>(written);
        }
    }

    const std::filesystem::path path_;
    int fd_;  // the writer's alone while it runs
    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    static constexpr size_t kBatchLines = 256;
    static constexpr std::chrono::milliseconds kBatchDelay{20};
    std::vector<std::string> queue_;
    bool flushWanted_ = false;  // a flush waits: the batch is written at once
    bool writing_ = false;
    bool stopping_ = false;
    std::thread writer_;
};

struct LogRegistry {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextHandle = 1;
    bool console = true;
    std::shared_ptr<spdlog::logger> consoleLogger;
    std::shared_ptr<spdlog::logger> fileLogger;
};

// Never destroyed: stores that flush at exit and other threads may still log after main.
LogRegistry& Registry() {
    static LogRegistry* const registry = new LogRegistry;
    return *registry;
}

spdlog::level::level_enum ToSpdlog(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
        case LogLevel::Exception:
            return spdlog::level::critical;
    }
    return spdlog::level::info;
}

std::shared_ptr<spdlog::logger> MakeLogger(const std::string& name, spdlog::sink_ptr sink) {
    auto logger = std::make_shared<spdlog::logger>(name, std::move(sink));
    logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %^%l%$ %v");
    logger->set_level(spdlog::level::trace);
    logger->flush_on(spdlog::level::warn);
    return logger;
}

bool IsContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xbf) {
    return byte >= low && byte <= high;
}

}  // namespace

// Follows Unicode's table of well-formed byte sequences.
size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) {
        return 1;
    }
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (text.size() < length || !IsContinuation(at(1), low, high)) {
        return 0;
    }
    for (size_t i = 2; i < length; i++) {
        if (!IsContinuation(at(i))) {
            return 0;
        }
    }
    return length;
}

namespace {

// C1 controls (U+0080 to U+009F) and the line and paragraph separators (U+2028, U+2029) break
// lines in some viewers, just like the ASCII ones.
bool IsLineBreaking(std::string_view sequence) {
    if (sequence.size() == 1) {
        const auto byte = static_cast<unsigned char>(sequence[0]);
        return byte < 0x20 || byte == 0x7f;
    }
    if (sequence.size() == 2) {
        return static_cast<unsigned char>(sequence[0]) == 0xc2 &&
               static_cast<unsigned char>(sequence[1]) <= 0x9f;
    }
    return sequence == "\xe2\x80\xa8" || sequence == "\xe2\x80\xa9";
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "info";
}

std::string Log::SingleLine(std::string_view message) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string line;
    line.reserve(message.size());
    size_t i = 0;
    while (i < message.size()) {
        const size_t length = Utf8SequenceLength(message.substr(i));
        if (length == 0) {
            const auto byte = static_cast<unsigned char>(message[i]);
            line += "\\x";
            line += kHex[byte >> 4];
            line += kHex[byte & 0x0f];
            i++;
            continue;
        }
        const std::string_view sequence = message.substr(i, length);
        if (IsLineBreaking(sequence)) {
            line += ' ';
        } else {
            line += sequence;
        }
        i += length;
    }
    return line;
}

void Log::Write(LogLevel level, std::string_view message) {
    const std::string line = SingleLine(message);
    LogRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (registry.console) {
        if (!registry.consoleLogger) {
            registry.consoleLogger =
                MakeLogger("vorra", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        }
        registry.consoleLogger->log(ToSpdlog(level), line);
    }
    if (registry.fileLogger) {
        registry.fileLogger->log(ToSpdlog(level), line);
    }
    for (auto& [handle, sink] : registry.sinks) {
        sink(level, line);
    }
}

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}
void Log::Exception(std::string_view message) {
    Write(LogLevel::Exception, message);
}

bool Log::SetFile(const std::filesystem::path& path) {
    LogRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (registry.fileLogger) {
        registry.fileLogger->flush();
        registry.fileLogger.reset();
    }
    if (path.empty()) {
        return true;
    }
    std::string reason;
    const int fd = OpenBoundedLogFile(path, reason);
    if (fd >= 0) {
        // The file's lines are written on a thread, which a process that ends without unsetting
        // the file would cut off: its last lines are written first.
        static const bool flushedAtExit =
            std::atexit([] {
                LogRegistry& atExit = Registry();
                const std::lock_guard<std::mutex> exitLock(atExit.mutex);
                if (atExit.fileLogger) {
                    atExit.fileLogger->flush();
                }
            }) == 0;
        (void)flushedAtExit;
        try {
            registry.fileLogger = MakeLogger("vorra-file", std::make_shared<LogFileSink>(path, fd));
            return true;
        } catch (const std::exception& error) {
            reason = error.what();
        }
    }
    ReportUnusable(path, reason);
    return false;
}

void Log::SetConsoleEnabled(bool enabled) {
    LogRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.console = enabled;
}

int Log::AddSink(Sink sink) {
    LogRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const int handle = registry.nextHandle++;
    registry.sinks.emplace(handle, std::move(sink));
    return handle;
}

void Log::RemoveSink(int handle) {
    LogRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.sinks.erase(handle);
}

LogCapture::LogCapture()
    : handle_(Log::AddSink([this](LogLevel level, const std::string& text) {
          std::lock_guard<std::mutex> lock(mutex_);
          lines_.push_back({level, text});
      })) {}

LogCapture::~LogCapture() {
    Log::RemoveSink(handle_);
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> texts;
    texts.reserve(lines_.size());
    for (const Line& line : lines_) {
        texts.push_back(line.text);
    }
    return texts;
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& line) { return line.level == level && line.text == text; });
}

size_t LogCapture::Count(std::string_view text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(),
                                             [&](const Line& line) { return line.text == text; }));
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

}  // namespace vorra
