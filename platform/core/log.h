#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vorra {

enum class LogLevel { Info, Warning, Error, Exception };

std::string_view LogLevelName(LogLevel level);

// The engine's log: single lines at four levels, to standard error and, once a file is set, to
// a log file. Messages are flattened to one line so that outside text can never forge entries.
// Tests observe it through LogCapture. Safe to call from any thread.
class Log {
  public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(std::string_view message);

    static void Write(LogLevel level, std::string_view message);

    // Also writes every line to this file (appending). An empty path stops the file output.
    static void SetFile(const std::string& path);
    // Standard error output is on by default; tests and tools may silence it.
    static void SetConsoleEnabled(bool enabled);

    // Registers an extra sink; returns a handle for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int handle);

    // Replaces line breaks and other control characters by spaces.
    static std::string SingleLine(std::string_view message);
};

// Collects the lines written while it is alive (for tests).
class LogCapture {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const;
    std::vector<std::string> Texts() const;
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(std::string_view text) const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    int handle_;
};

}  // namespace vorra
