#include "platform/core/log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "tests/prefs/temp_folder.h"

namespace {

using vorra::Log;
using vorra::LogCapture;
using vorra::LogLevel;

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Keeps the many lines of a test off standard error.
class QuietConsole {
  public:
    QuietConsole() { Log::SetConsoleEnabled(false); }
    ~QuietConsole() { Log::SetConsoleEnabled(true); }
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;
};

// Writes lines "line <first> ...", "line <first + 1> ...", ... up to `last`, each about `length`
// bytes long in the file.
void WriteNumberedLines(int first, int last, size_t length) {
    const std::string padding(length - 40, '.');
    for (int n = first; n <= last; n++) {
        Log::Info("line " + std::to_string(n) + " " + padding);
    }
}

// The numbers of the lines WriteNumberedLines put in the file, in the file's order.
std::vector<int> LineNumbers(const std::filesystem::path& file) {
    std::vector<int> numbers;
    std::istringstream text(ReadText(file));
    std::string line;
    while (std::getline(text, line)) {
        const size_t at = line.find(" info line ");
        if (at != std::string::npos) {
            numbers.push_back(std::stoi(line.substr(at + std::string(" info line ").size())));
        }
    }
    return numbers;
}

TEST(Log, CaptureSeesEveryLevelInOrder) {
    LogCapture capture;
    Log::Info("one");
    Log::Warning("two");
    Log::Error("three");
    Log::Exception("four");
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[1].level, LogLevel::Warning);
    EXPECT_EQ(lines[2].level, LogLevel::Error);
    EXPECT_EQ(lines[3].level, LogLevel::Exception);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "three"));
    EXPECT_FALSE(capture.Contains(LogLevel::Info, "three"));
}

TEST(Log, LinesNeverSpanSeveralLines) {
    LogCapture capture;
    Log::Info("first\nsecond\r\tthird");
    EXPECT_EQ(capture.Texts(), std::vector<std::string>{"first second  third"});
}

// Outside text (a damaged file's bytes, a type name from a save) must reach every sink as
// valid UTF-8 on one line: each stray byte is shown as \xNN, well-formed text passes.
TEST(Log, LinesAreValidUtf8WithStrayBytesEscaped) {
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"ascii", "plain text", "plain text"},
        {"cyrillic", "Сохранение игры", "Сохранение игры"},
        {"two three and four bytes", "Ørjan € 🂡", "Ørjan € 🂡"},
        {"highest code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        {"a byte that is never UTF-8", "type \xff!", "type \\xFF!"},
        {"a lone continuation byte", "\x80x", "\\x80x"},
        {"a lead byte at the end", "a\xc3", "a\\xC3"},
        {"a lead byte before ascii", "\xc3(", "\\xC3("},
        {"a four-byte form cut short",
         "\xf0\x9f\x82"
         "A",
         "\\xF0\\x9F\\x82A"},
        {"an overlong slash", "\xc0\xaf", "\\xC0\\xAF"},
        {"an overlong three-byte form", "\xe0\x80\xaf", "\\xE0\\x80\\xAF"},
        {"a surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"UTF-16 byte order mark", "\xfe\xff", "\\xFE\\xFF"},
        {"valid text after a stray byte", "\xe9t\xc3\xa9", "\\xE9t\xc3\xa9"},
        {"controls, DEL and NUL",
         std::string("a\nb\x7f"
                     "c\0d",
                     7),
         "a b c d"},
        {"C1 next line",
         "a\xc2\x85"
         "b",
         "a b"},
        {"line and paragraph separators",
         "a\xe2\x80\xa8"
         "b\xe2\x80\xa9"
         "c",
         "a b c"},
        {"a backslash stays", "C:\\x41", "C:\\x41"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Log::SingleLine(c.input), c.expected);
        LogCapture capture;
        Log::Warning(c.input);
        EXPECT_EQ(capture.Texts(), std::vector<std::string>{c.expected});
    }
}

TEST(Log, CaptureEndsWithItsScope) {
    LogCapture outer;
    {
        LogCapture inner;
        Log::Info("inside");
        EXPECT_EQ(inner.Count("inside"), 1u);
    }
    Log::Info("after");
    EXPECT_EQ(outer.Texts(), (std::vector<std::string>{"inside", "after"}));
}

TEST(Log, WritesFromSeveralThreadsAreAllKept) {
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        threads.emplace_back([] {
            for (int i = 0; i < 250; i++) {
                Log::Info("line");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(capture.Count("line"), 1000u);
}

TEST(LogFile, AppendsCleanLinesToAPrivateFileUntilItIsUnset) {
    vorra::test::TempFolder folder;
    const auto file = folder.Path() / "vorra.log";
    WriteText(file, "earlier session\n");
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(Log::SetFile(file));
    Log::Error("bad byte \xff in a type name\nand a forged line");
    ASSERT_TRUE(Log::SetFile(""));
    Log::Info("not in the file");

    const std::string text = ReadText(file);
    ASSERT_EQ(text.rfind("earlier session\n", 0), 0u);
    const std::string written = text.substr(std::string("earlier session\n").size());
    EXPECT_NE(written.find(" error bad byte \\xFF in a type name and a forged line\n"),
              std::string::npos)
        << written;
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1);

    // A new file is created for the owner alone.
    const auto fresh = folder.Path() / "fresh.log";
    ASSERT_TRUE(Log::SetFile(fresh));
    Log::Info("first line");
    ASSERT_TRUE(Log::SetFile(""));
    struct stat info {};
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_NE(ReadText(fresh).find("info first line\n"), std::string::npos);
}

// The lines are written on the sink's own thread, in order; a warning or an error waits until
// everything before it and itself are in the file, so that a crash right after keeps it.
TEST(LogFile, AWarningIsInTheFileWithEveryLineBeforeItWhenLoggingReturns) {
    vorra::test::TempFolder folder;
    const auto file = folder.Path() / "vorra.log";
    const QuietConsole quiet;
    ASSERT_TRUE(Log::SetFile(file));
    for (int line = 0; line < 200; line++) {
        Log::Info("line " + std::to_string(line));
    }
    Log::Warning("the last line");
    const std::string text = ReadText(file);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 201);
    EXPECT_LT(text.find("info line 199\n"), text.find("warning the last line\n"));
    EXPECT_NE(text.find("warning the last line\n"), std::string::npos);
    ASSERT_TRUE(Log::SetFile(""));
}

// Whatever is not plainly our own file is refused with one line on standard error, and the
// log goes on without a file: nothing is written through a link or into another name.
TEST(LogFile, RefusesWhatIsNotAPlainFileOfOurs) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& log, const std::filesystem::path& other)>
            prepare;
        const char* reason;
        const char* file = "vorra.log";
    };
    const Case cases[] = {
        {"a link to another file",
         [](const auto& log, const auto& other) {
             WriteText(other, "system file\n");
             std::filesystem::create_symlink(other, log);
         },
         "it is a symbolic link"},
        {"a dangling link",
         [](const auto& log, const auto& other) { std::filesystem::create_symlink(other, log); },
         "it is a symbolic link"},
        {"a folder", [](const auto& log, const auto&) { std::filesystem::create_directory(log); },
         "it is a folder"},
        {"a pipe", [](const auto& log, const auto&) { ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0); },
         "it is not a regular file"},
        {"a second name of another file",
         [](const auto& log, const auto& other) {
             WriteText(other, "system file\n");
             std::filesystem::create_hard_link(other, log);
         },
         "it has other names (hard links)"},
        {"inside a missing folder", [](const auto&, const auto&) {}, "No such file or directory",
         "gone/vorra.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vorra::test::TempFolder folder;
        const auto log = folder.Path() / c.file;
        const auto other = folder.Path() / "other";
        c.prepare(log, other);
        testing::internal::CaptureStderr();
        const bool opened = Log::SetFile(log);
        const std::string stderrText = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(opened);
        EXPECT_EQ(stderrText,
                  "vorra: cannot write the log " + log.string() + ": " + c.reason + "\n");
        Log::Error("must not reach any file");
        Log::SetFile("");
        if (std::filesystem::exists(other)) {
            EXPECT_EQ(ReadText(other), "system file\n");
        } else {
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(other)));
        }
    }
}

// Past its limit the log starts over and keeps the one older file: the two files hold the
// newest lines, in order, none lost where the file started over.
TEST(LogFile, StartsOverAtItsLimitKeepingOneOlderFile) {
    vorra::test::TempFolder folder;
    const auto file = folder.Path() / "vorra.log";
    const QuietConsole quiet;
    ASSERT_TRUE(Log::SetFile(file));
    const int last = static_cast<int>(5 * Log::kMaxFileSize / 2 / 500);
    WriteNumberedLines(0, last, 500);
    ASSERT_TRUE(Log::SetFile(""));

    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"vorra.1.log", "vorra.log"}));
    const auto older = folder.Path() / "vorra.1.log";
    EXPECT_GT(std::filesystem::file_size(older), Log::kMaxFileSize - 1000);
    EXPECT_LE(std::filesystem::file_size(older), Log::kMaxFileSize);
    EXPECT_LE(std::filesystem::file_size(file), Log::kMaxFileSize);
    std::vector<int> numbers = LineNumbers(older);
    const std::vector<int> current = LineNumbers(file);
    numbers.insert(numbers.end(), current.begin(), current.end());
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(current.back(), last);
    for (size_t i = 1; i < numbers.size(); i++) {
        ASSERT_EQ(numbers[i], numbers[i - 1] + 1) << "at " << i;
    }
}

// Runs that each add a little keep the log bounded too, because the file is also checked when
// it is opened: a large log left by an older version is set aside before the first line.
TEST(LogFile, StaysBoundedOverManyShortRuns) {
    vorra::test::TempFolder folder;
    const auto file = folder.Path() / "vorra.log";
    const auto older = folder.Path() / "vorra.1.log";
    const std::string earlier(2 * Log::kMaxFileSize + 1000, 'o');
    WriteText(file, earlier);
    ASSERT_TRUE(Log::SetFile(file));
    ASSERT_TRUE(Log::SetFile(""));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    EXPECT_EQ(ReadText(older), earlier);

    const QuietConsole quiet;
    constexpr int kRuns = 60;
    constexpr int kLinesPerRun = 50;
    for (int run = 0; run < kRuns; run++) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(Log::SetFile(file));
        WriteNumberedLines(run * kLinesPerRun, (run + 1) * kLinesPerRun - 1, 1000);
        ASSERT_TRUE(Log::SetFile(""));
        ASSERT_EQ(folder.Names(), (std::vector<std::string>{"vorra.1.log", "vorra.log"}));
        ASSERT_LE(std::filesystem::file_size(file), Log::kMaxFileSize);
    }
    EXPECT_LE(std::filesystem::file_size(older), Log::kMaxFileSize);
    EXPECT_EQ(LineNumbers(file).back(), kRuns * kLinesPerRun - 1);
}

// When the older file cannot be made, the log says so and starts over in place rather than
// grow.
TEST(LogFile, StartsOverInPlaceWhenNoOlderFileCanBeKept) {
    vorra::test::TempFolder folder;
    const auto file = folder.Path() / "vorra.log";
    std::filesystem::create_directories(folder.Path() / "vorra.1.log" / "occupied");
    const QuietConsole quiet;
    ASSERT_TRUE(Log::SetFile(file));
    const int last = static_cast<int>(2 * Log::kMaxFileSize / 500);
    testing::internal::CaptureStderr();
    WriteNumberedLines(0, last, 500);
    // Closing the file waits for the log's writer thread, which says what it could not keep.
    ASSERT_TRUE(Log::SetFile(""));
    const std::string stderrText = testing::internal::GetCapturedStderr();

    EXPECT_NE(stderrText.find("vorra: cannot keep the older log " +
                              (folder.Path() / "vorra.1.log").string() + ": "),
              std::string::npos)
        << stderrText;
    EXPECT_LE(std::filesystem::file_size(file), Log::kMaxFileSize);
    EXPECT_EQ(LineNumbers(file).back(), last);
}

TEST(LogFile, RefusesAFileItMayNotWrite) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only files";
    }
    vorra::test::TempFolder folder;
    const auto log = folder.Path() / "vorra.log";
    WriteText(log, "");
    std::filesystem::permissions(log, std::filesystem::perms::owner_read);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Log::SetFile(log));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "vorra: cannot write the log " + log.string() + ": Permission denied\n");
}

}  // namespace
