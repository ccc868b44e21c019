#include "platform/engine/prefs/preferences_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/engine/prefs/data_folder.h"
#include "tests/prefs/temp_folder.h"

namespace {

using vorra::PreferencesStore;

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Logged(const vorra::LogCapture& log, vorra::LogLevel level, std::string_view part) {
    for (const vorra::LogCapture::Line& line : log.Lines()) {
        if (line.level == level && line.text.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(PreferencesStore, ValuesOfEachTypeSurviveSavingAndReopening) {
    vorra::test::TempFolder folder;
    const auto file = folder.Path() / "nested" / "preferences.json";
    {
        PreferencesStore store(file);
        store.SetInt("sound", 1);
        store.SetFloat("sound", 0.35f);
        store.SetInt("players", 3);
        store.SetFloat("difficulty", 37.5f);
        store.SetString("state", "AAEAAAD/////AQAAAAAAAAAL");
        store.SetString("name", "Ørjan \"quoted\"\n");
        store.Save();
    }
    const PreferencesStore store(file);
    EXPECT_EQ(store.GetInt("sound"), 1);
    EXPECT_EQ(store.GetFloat("sound"), 0.35f);
    EXPECT_EQ(store.GetInt("players"), 3);
    EXPECT_EQ(store.GetFloat("difficulty"), 37.5f);
    EXPECT_EQ(store.GetString("state"), "AAEAAAD/////AQAAAAAAAAAL");
    EXPECT_EQ(store.GetString("name"), "Ørjan \"quoted\"\n");
    EXPECT_EQ(store.GetString("sound", "none"), "none");
    EXPECT_EQ(store.GetInt("missing", 4), 4);
    EXPECT_FALSE(store.HasKey("missing"));
}

TEST(PreferencesStore, DeletingAKeyRemovesEveryTypeUnderIt) {
    vorra::test::TempFolder folder;
    PreferencesStore store(folder.Path() / "preferences.json");
    store.SetInt("sound", 0);
    store.SetFloat("sound", 1.0f);
    store.SetString("state", "x");
    store.DeleteKey("sound");
    EXPECT_FALSE(store.HasKey("sound"));
    EXPECT_EQ(store.GetFloat("sound", -1.0f), -1.0f);
    EXPECT_TRUE(store.HasKey("state"));
    store.Save();
    EXPECT_FALSE(PreferencesStore(store.File()).HasKey("sound"));
}

TEST(PreferencesStore, ADamagedFileIsLoggedMovedAsideAndTheStoreStartsEmpty) {
    const char* const damaged[] = {
        "{\"int\": {\"players\": 4",             // cut short
        "[1, 2, 3]",                             // not an object
        "{\"int\": {\"players\": \"four\"}}",    // wrong type
        "{\"int\": {\"players\": 4294967296}}",  // out of range
        "{\"text\": []}",                        // a section that is not an object
        "\xff\xfe garbage",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        vorra::test::TempFolder folder;
        const auto file = folder.Path() / "preferences.json";
        WriteText(file, text);
        vorra::LogCapture log;
        const PreferencesStore store(file);
        EXPECT_FALSE(store.HasKey("players"));
        EXPECT_TRUE(Logged(log, vorra::LogLevel::Error, "is damaged"));
        EXPECT_FALSE(std::filesystem::exists(file));
        const std::vector<std::string> names = folder.Names();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].rfind("preferences.json.damaged-", 0), 0u);
        EXPECT_EQ(ReadText(folder.Path() / names[0]), text);
    }
}

TEST(PreferencesStore, SavingLeavesNoTemporaryFileAndReplacesTheOldOne) {
    vorra::test::TempFolder folder;
    PreferencesStore store(folder.Path() / "preferences.json");
    for (int i = 0; i < 3; i++) {
        store.SetInt("round", i);
        store.Save();
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"preferences.json"});
    EXPECT_EQ(PreferencesStore(store.File()).GetInt("round"), 2);
}

TEST(PreferencesStore, AFailedSaveThrowsAndKeepsThePreviousFile) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    vorra::test::TempFolder folder;
    PreferencesStore store(folder.Path() / "preferences.json");
    store.SetString("state", "old");
    store.Save();
    const std::string before = ReadText(store.File());
    std::filesystem::permissions(
        folder.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    store.SetString("state", "new");
    EXPECT_THROW(store.Save(), vorra::PreferencesError);
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadText(store.File()), before);
}

TEST(PreferencesStore, AFailedSaveIntoAFileInsteadOfAFolderThrows) {
    vorra::test::TempFolder folder;
    WriteText(folder.Path() / "blocker", "not a folder");
    PreferencesStore store(folder.Path() / "blocker" / "preferences.json");
    store.SetInt("x", 1);
    EXPECT_THROW(store.Save(), vorra::PreferencesError);
}

TEST(PreferencesStore, AFailedRenameLeavesNoTemporaryFile) {
    vorra::test::TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "preferences.json");
    std::filesystem::create_directory(folder.Path() / "preferences.json" / "occupied");
    PreferencesStore store(folder.Path() / "elsewhere.json");
    store.SetInt("x", 1);
    PreferencesStore blocked(folder.Path() / "preferences.json");
    blocked.SetInt("x", 1);
    EXPECT_THROW(blocked.Save(), vorra::PreferencesError);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"preferences.json"});
}

// A process killed at any point of a save leaves the old file or the new one, both readable.
TEST(PreferencesStore, AKilledSaveNeverLeavesABrokenFile) {
    vorra::test::TempFolder folder;
    const auto file = folder.Path() / "preferences.json";
    {
        PreferencesStore store(file);
        store.SetString("state", std::string(200000, 'A'));
        store.Save();
    }
    for (int attempt = 0; attempt < 20; attempt++) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PreferencesStore store(file);
            for (int i = 0;; i++) {
                store.SetString("state", std::string(200000 + static_cast<size_t>(i % 7), 'B'));
                store.Save();
            }
        }
        usleep(static_cast<useconds_t>(1000 + attempt * 700));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        vorra::LogCapture log;
        const PreferencesStore reopened(file);
        EXPECT_FALSE(Logged(log, vorra::LogLevel::Error, "is damaged")) << "attempt " << attempt;
        EXPECT_GE(reopened.GetString("state").size(), 200000u);
    }
}

// What a killed save left behind goes away once it is old; a fresh one may be another
// process's save in progress, and files of other names are not ours.
TEST(PreferencesStore, OpeningRemovesOldLeftoversOfKilledSaves) {
    vorra::test::TempFolder folder;
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
    for (const char* name : {"preferences.json.tmp-a1B2c3", "preferences.json.tmp-zzzzzz",
                             "preferences.json.tmp-fresh1", "preferences.json.tmp-toolong",
                             "other.json.tmp-a1B2c3", "preferences.json.damaged-1"}) {
        WriteText(folder.Path() / name, "{");
        if (std::string_view(name).find("fresh") == std::string_view::npos) {
            std::filesystem::last_write_time(folder.Path() / name, old);
        }
    }
    vorra::LogCapture log;
    const PreferencesStore store(folder.Path() / "preferences.json");
    EXPECT_TRUE(Logged(log, vorra::LogLevel::Info, "Removed 2 leftover temporary file(s)"));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{
                                  "other.json.tmp-a1B2c3", "preferences.json.damaged-1",
                                  "preferences.json.tmp-fresh1", "preferences.json.tmp-toolong"}));
}

TEST(DataFolder, FollowsTheOverrideThenXdgThenHome) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::string xdg = savedXdg != nullptr ? savedXdg : "";
    setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(vorra::DataFolder(), std::filesystem::path("/srv/data/vorra"));
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(vorra::DataFolder(),
              std::filesystem::path(std::getenv("HOME")) / ".local/share/vorra");
    vorra::SetDataFolder("/tmp/chosen");
    EXPECT_EQ(vorra::DataFolder(), std::filesystem::path("/tmp/chosen"));
    EXPECT_EQ(PreferencesStore::DefaultFile(),
              std::filesystem::path("/tmp/chosen/preferences.json"));
    vorra::SetDataFolder("");
    if (savedXdg != nullptr) {
        setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
