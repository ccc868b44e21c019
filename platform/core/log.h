#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vorra {

enum class LogLevel { Info, Warning, Error, Exception };

std::string_view LogLevelName(LogLevel level);

// The length of the well-formed UTF-8 sequence at the start of `text` (no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when it does not start with one.
size_t Utf8SequenceLength(std::string_view text);

// The engine's log: single lines at four levels, to standard error and, once a file is set, to
// a log file. Every line is cleaned before any sink sees it: line breaks and other control
// characters become spaces, so that outside text can never forge entries, and bytes that are
// not UTF-8 become \xNN escapes, so that every sink receives valid UTF-8. Tests observe it
// through LogCapture. Safe to call from any thread.
class Log {
  public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(std::string_view message);

    static void Write(LogLevel level, std::string_view message);

    // The log file's limit: at this size it starts over (see SetFile).
    static constexpr uintmax_t kMaxFileSize = 1u << 20;

    // Also appends every line to this file; an empty path stops the file output. The file is
    // opened without following a symbolic link and is accepted only when it is a regular file
    // of ours with no other name (created with mode 0600 when missing), so that a planted link
    // never makes the game write elsewhere. When it cannot be used, one line
    // "vorra: cannot write the log <path>: <reason>" goes to standard error, the log goes on
    // without a file, and the answer is false.
    //
    // The file stays within kMaxFileSize (a longer line gets a file of its own): when it is
    // full on opening, or the next line would take it past, it is renamed to the one older file
    // beside it ("vorra.log" becomes "vorra.1.log", replacing the previous one) and a new file
    // begins, opened with the same checks. When no older file can be made, the file is emptied
    // instead.
    static bool SetFile(const std::filesystem::path& path);
    // Standard error output is on by default; tests and tools may silence it.
    static void SetConsoleEnabled(bool enabled);

    // Registers an extra sink; returns a handle for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int handle);

    // The line as the sinks get it: control characters (C0, DEL, C1 and the Unicode line and
    // paragraph separators) become spaces, and each byte that is not part of a well-formed
    // UTF-8 sequence becomes \xNN (upper-case hex).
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
