// A damaged preferences file end to end: the built game, headless, starts afresh, tells the
// player in the player's language where the damaged file was put, with the privacy notice
// waiting beneath, and says nothing at the start after that.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/run_vorra.h"

namespace {

namespace fs = std::filesystem;
using vorra::testing::Outcome;
using vorra::testing::RunVorra;

// Binary mode keeps every byte, as the damaged copy is compared with the original content exactly.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The files of the folder whose names start with `prefix`.
std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    // rfind with position 0 matches only at the start of a name. The order of the result is
    // unspecified, so callers rely on its size or on a single entry.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            files.push_back(entry.path());
        }
    }
    return files;
}

constexpr const char* NOTICE = "OkDialogCanvas/DamageNotice";

TEST(DamageNoticeEndToEnd, ADamagedPreferencesFileIsToldOnceWithWhereItWasPut) {
    struct Case {
        const char* what;
        std::string content;
        const char* language;
        const char* opening;
    };
    // The first literal is split because a hex escape takes in every hex digit that follows, and
    // the E of "ELF" is one. The second content stops inside a text value, after a consent entry
    // that is still readable.
    const std::vector<Case> cases = {
        {"garbage",
         "\x7f"
         "ELF\x02\x01 not preferences at all",
         "de", "Einstellungen, Statistik und gespeichertes Spiel ließen sich nicht lesen"},
        {"cut off in the saved game",
         "{\n  \"int\": {\n    \"kiv.user_consent\": 1\n  },\n  \"text\": {\n    \"state\": "
         "\"AAEAAAD/////AQAAAAAAAAAMAgAAAAVWb3Jy",
         "ru", "Не удалось прочитать настройки, статистику и сохранённую игру"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The process id separates test runs and the language separates the two cases.
        const fs::path data = fs::temp_directory_path() /
                              ("vorra-damage-" + std::to_string(::getpid()) + "-" + c.language);
        // A failed ASSERT skips the removal at the end of the loop, so leftovers may exist under a
        // reused process id.
        fs::remove_all(data);
        fs::create_directories(data);
        std::ofstream(data / "preferences.json", std::ios::binary) << c.content;

        // The notice lies above the privacy notice; once it is answered, the privacy notice is.
        const std::string first =
            "expect-scene main-menu\n"
            "expect-visible " +
            std::string(NOTICE) +
            "\n"
            "print " +
            NOTICE +
            "/Panel/Message\n"
            "tap " +
            NOTICE +
            "/Panel/Buttons/Ok\n"
            "wait 1\n"
            "tap Accept\n"
            "wait 1\n";
        const Outcome shown = RunVorra(
            {"--headless", "--data-dir", data.string(), "--lang", c.language, "--script", "-"},
            first);
        EXPECT_EQ(shown.exitCode, 0) << shown.err;
        const std::vector<fs::path> copies = FilesStartingWith(data, "preferences.json.damaged-");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadAll(copies[0]), c.content);
        // The message is the first thing the script prints, so the output has to begin with the
        // translated opening.
        EXPECT_EQ(shown.out.rfind(c.opening, 0), 0u) << shown.out;
        // The printed message shows its line break as a backslash and an n, while a real newline
        // ends the output line. The path must therefore be the message's last line.
        EXPECT_NE(shown.out.find("\\n" + copies[0].string() + "\n"), std::string::npos)
            << shown.out;
        // The garbage held no such entry, so there it can only have been written by this run.
        EXPECT_NE(ReadAll(data / "preferences.json").find("\"kiv.user_consent\": 1"),
                  std::string::npos);

        // The second start uses the same folder and finds a readable file, so it must neither show
        // the notice nor set another copy aside.
        const Outcome next = RunVorra(
            {"--headless", "--data-dir", data.string(), "--lang", c.language, "--script", "-"},
            "expect-scene main-menu\nexpect-hidden " + std::string(NOTICE) + "\n");
        EXPECT_EQ(next.exitCode, 0) << next.err;
        EXPECT_EQ(FilesStartingWith(data, "preferences.json.damaged-").size(), 1u);
        fs::remove_all(data);
    }
}

}  // namespace
