#include "platform/engine/prefs/preferences_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "platform/core/log.h"
#include "tests/prefs/child_process.h"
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

PreferencesStore::Autosave Manual() {
    PreferencesStore::Autosave manual;
    manual.enabled = false;
    return manual;
}

// A file the store wrote, with a saved game at its end, without its last `bytes`.
std::string TruncatedStoreFile(size_t bytes) {
    vorra::test::TempFolder folder;
    {
        PreferencesStore store(folder.Path() / "preferences.json");
        store.SetInt("players", 3);
        store.SetString("state", "AAEAAAD/////AQAAAAAAAAAMAgAAAAVWb3JyYQ==");
        store.Save();
    }
    const std::string text = ReadText(folder.Path() / "preferences.json");
    return text.substr(0, text.size() - bytes);
}

TEST(PreferencesStore, ADamagedFileIsMovedAsideAndReportedOnceAndTheStoreStartsEmpty) {
    const std::string damaged[] = {
        "{\"int\": {\"players\": 4",             // cut short
        TruncatedStoreFile(20),                  // a real file, cut off in the saved game
        "[1, 2, 3]",                             // not an object
        "{\"int\": {\"players\": \"four\"}}",    // wrong type
        "{\"int\": {\"players\": 4294967296}}",  // out of range
        "{\"text\": []}",                        // a section that is not an object
        "\xff\xfe garbage",
        std::string(64, '\0'),  // zeros, as a write lost in a crash can leave
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        vorra::test::TempFolder folder;
        const auto file = folder.Path() / "preferences.json";
        WriteText(file, text);
        vorra::LogCapture log;
        {
            PreferencesStore store(file);
            EXPECT_FALSE(store.HasKey("players"));
            EXPECT_TRUE(Logged(log, vorra::LogLevel::Error, "is damaged"));
            EXPECT_FALSE(std::filesystem::exists(file));
            const std::vector<std::string> names = folder.Names();
            ASSERT_EQ(names.size(), 1u);
            EXPECT_EQ(names[0].rfind("preferences.json.damaged-", 0), 0u);
            EXPECT_EQ(ReadText(folder.Path() / names[0]), text);
            // The player is told once, with the copy's full path.
            EXPECT_EQ(store.TakeKeptAside(),
                      (std::vector<PreferencesStore::KeptAside>{{"", folder.Path() / names[0]}}));
            EXPECT_TRUE(store.TakeKeptAside().empty());
            store.SetInt("players", 2);
        }
        // The next start finds a sound file and nothing to tell.
        PreferencesStore next(file);
        EXPECT_EQ(next.GetInt("players"), 2);
        EXPECT_TRUE(next.TakeKeptAside().empty());
    }
}

// A value that its reader refused is copied byte for byte beside the file under a new name
// each time; the store keeps the value for the caller to drop.
TEST(PreferencesStore, AValueKeptAsideIsCopiedExactlyAndReportedOnce) {
    vorra::test::TempFolder folder;
    PreferencesStore store(folder.Path() / "preferences.json", Manual());
    const std::string text = "AAEAAAD/////AQAA+/==\nnot \"Base64\" – Ørjan\t\\";
    store.SetString("state", text);
    store.KeepValueAside("state", ".b64");
    store.KeepValueAside("state", ".b64");
    store.KeepValueAside("missing", ".b64");
    EXPECT_EQ(store.GetString("state"), text);

    const std::vector<std::string> names = folder.Names();
    ASSERT_EQ(names.size(), 2u);
    std::vector<PreferencesStore::KeptAside> expected;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // state.damaged-YYYYMMDD-HHMMSS[-n].b64
        EXPECT_EQ(name.rfind("state.damaged-", 0), 0u);
        EXPECT_EQ(name.substr(name.size() - 4), ".b64");
        EXPECT_GE(name.size(), std::string("state.damaged-20240101-000000.b64").size());
        EXPECT_EQ(ReadText(folder.Path() / name), text);
        expected.push_back({"state", folder.Path() / name});
    }
    std::vector<PreferencesStore::KeptAside> kept = store.TakeKeptAside();
    std::sort(kept.begin(), kept.end(),
              [](const auto& a, const auto& b) { return a.copy < b.copy; });
    EXPECT_EQ(kept, expected);
    EXPECT_TRUE(store.TakeKeptAside().empty());
}

TEST(PreferencesStore, AValueThatCannotBeCopiedIsReportedWithoutACopy) {
    vorra::test::TempFolder folder;
    WriteText(folder.Path() / "file", "");
    PreferencesStore store(folder.Path() / "file" / "preferences.json", Manual());
    store.SetString("state", "AAAA");
    vorra::LogCapture log;
    store.KeepValueAside("state", ".b64");
    EXPECT_TRUE(Logged(log, vorra::LogLevel::Error, "cannot keep a copy of the text \"state\""));
    EXPECT_EQ(store.TakeKeptAside(),
              (std::vector<PreferencesStore::KeptAside>{{"state", std::filesystem::path()}}));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"file"});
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
    PreferencesStore blocked(folder.Path() / "preferences.json");
    blocked.SetInt("x", 1);
    EXPECT_THROW(blocked.Save(), vorra::PreferencesError);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"preferences.json"});
}

// A process killed at any point of a save leaves the old file or the new one, both readable;
// the same holds for the writes the store makes by itself and for those handed to its writer
// thread by SaveSoon, as the game saves.
TEST(PreferencesStore, AKilledSaveNeverLeavesABrokenFile) {
    vorra::test::TempFolder folder;
    const auto file = folder.Path() / "preferences.json";
    {
        PreferencesStore store(file);
        store.SetString("state", std::string(200000, 'A'));
        store.Save();
    }
    enum class Writes { Save, ByItself, SaveSoon };
    for (int attempt = 0; attempt < 30; attempt++) {
        const auto writes = static_cast<Writes>(attempt % 3);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PreferencesStore::Autosave autosave;
            if (writes == Writes::ByItself) {
                autosave.quietPeriod = autosave.maxDelay = std::chrono::milliseconds(0);
            }
            PreferencesStore store(file, autosave);
            for (int i = 0;; i++) {
                store.SetString("state", std::string(200000 + static_cast<size_t>(i % 7), 'B'));
                if (writes == Writes::Save) {
                    store.Save();
                } else if (writes == Writes::SaveSoon) {
                    store.SaveSoon();
                }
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
        // Nor anything else once the store opened again: the killed writer is gone.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"preferences.json"});
    }
}

// What a killed save left behind goes away: at once when its writer is gone, after an hour when
// that cannot be told (a name from an older version without a process, or the id of a running
// process, which may be another save in progress or a process that got the id later). Files
// of other names are not ours.
TEST(PreferencesStore, OpeningRemovesLeftoversOfKilledSaves) {
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) {
        _exit(0);
    }
    int status = 0;
    waitpid(ended, &status, 0);
    const std::string gone = "preferences.json.tmp-" + std::to_string(ended) + "-";
    const std::string self = "preferences.json.tmp-" + std::to_string(getpid()) + "-";
    struct Case {
        std::string name;
        bool old;
        bool stays;
    };
    const Case cases[] = {
        {"preferences.json.tmp-a1B2c3", true, false},
        {"preferences.json.tmp-zzzzzz", true, false},
        {"preferences.json.tmp-fresh1", false, true},
        {gone + "0123abcd-a1B2c3", false, false},
        // An earlier process that had this process's id.
        {self + "00000000-a1B2c3", false, false},
        {"preferences.json.tmp-1-0123abcd-a1B2c3", false, true},
        {"preferences.json.tmp-1-0123abcd-d4E5f6", true, false},
        {"preferences.json.tmp-0-0123abcd-a1B2c3", true, true},
        {gone + "0123ABCD-a1B2c3", true, true},
        {gone + "0123abcd-a1B2c3x", true, true},
        {"preferences.json.tmp-toolong", true, true},
        {"other.json.tmp-a1B2c3", true, true},
        {"preferences.json.damaged-1", true, true},
    };
    vorra::test::TempFolder folder;
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
    std::vector<std::string> staying;
    for (const Case& c : cases) {
        WriteText(folder.Path() / c.name, "{");
        if (c.old) {
            std::filesystem::last_write_time(folder.Path() / c.name, old);
        }
        if (c.stays) {
            staying.push_back(c.name);
        }
    }
    std::sort(staying.begin(), staying.end());
    vorra::LogCapture log;
    const PreferencesStore store(folder.Path() / "preferences.json");
    EXPECT_TRUE(Logged(log, vorra::LogLevel::Info,
                       "Removed " + std::to_string(std::size(cases) - staying.size()) +
                           " leftover temporary file(s)"));
    EXPECT_EQ(folder.Names(), staying);
}

// Another process of the game in the middle of a save keeps its temporary file while the store
// opens; once that process is killed, the next opening removes the file whatever its age.
TEST(PreferencesStore, OpeningKeepsTheTemporaryOfARunningSaveOnly) {
    vorra::test::TempFolder folder;
    const auto file = folder.Path() / "preferences.json";
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        PreferencesStore store(file, Manual());
        for (int i = 0;; i++) {
            store.SetString("state", std::string(size_t{4} << 20, static_cast<char>('A' + i % 26)));
            store.Save();
        }
    }
    vorra::test::ChildProcess child{writer};
    const auto temporaries = [&] {
        std::vector<std::string> names = folder.Names();
        std::erase(names, "preferences.json");
        return names;
    };
    // Stops the writer until it is caught with a temporary file.
    int status = 0;
    std::vector<std::string> caught;
    for (int attempt = 0; attempt < 2000 && caught.empty(); attempt++) {
        kill(writer, SIGSTOP);
        waitpid(writer, &status, WUNTRACED);
        caught = temporaries();
        if (caught.empty()) {
            kill(writer, SIGCONT);
            usleep(500);
        }
    }
    ASSERT_EQ(caught.size(), 1u);
    EXPECT_TRUE(caught[0].starts_with("preferences.json.tmp-" + std::to_string(writer) + "-"))
        << caught[0];
    {
        const PreferencesStore opened(file, Manual());
        EXPECT_EQ(temporaries(), caught);
    }
    child.Kill();
    vorra::LogCapture log;
    const PreferencesStore reopened(file, Manual());
    EXPECT_TRUE(temporaries().empty());
    EXPECT_TRUE(Logged(log, vorra::LogLevel::Info, "Removed 1 leftover temporary file(s)"));
}

uint32_t Bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// The store knows the size of the file before writing it (that is how it refuses values that
// would make it too large), so the prediction must match what is written, escapes included,
// and the values must read back exactly.
TEST(PreferencesStore, ThePredictedSizeIsTheSizeWrittenAndValuesReadBackExactly) {
    vorra::test::TempFolder folder;
    PreferencesStore store(folder.Path() / "preferences.json", Manual());
    PreferencesStore::Entries expected;
    const auto verify = [&](const char* step) {
        SCOPED_TRACE(step);
        store.Flush();
        EXPECT_EQ(std::filesystem::file_size(store.File()), store.EncodedSize());
        const PreferencesStore::Entries read = PreferencesStore::ReadFile(store.File());
        ASSERT_EQ(read.size(), expected.size());
        for (const auto& [key, entry] : expected) {
            SCOPED_TRACE(key);
            ASSERT_EQ(read.count(key), 1u);
            const PreferencesStore::Entry& back = read.at(key);
            EXPECT_EQ(back.intValue, entry.intValue);
            EXPECT_EQ(back.textValue, entry.textValue);
            ASSERT_EQ(back.floatValue.has_value(), entry.floatValue.has_value());
            if (entry.floatValue) {
                EXPECT_EQ(Bits(*back.floatValue), Bits(*entry.floatValue));
            }
        }
    };
    const auto setInt = [&](const std::string& key, int32_t value) {
        EXPECT_TRUE(store.SetInt(key, value));
        expected[key].intValue = value;
    };
    const auto setFloat = [&](const std::string& key, float value) {
        EXPECT_TRUE(store.SetFloat(key, value));
        expected[key].floatValue = value;
    };
    const auto setText = [&](const std::string& key, const std::string& value) {
        EXPECT_TRUE(store.SetString(key, value));
        expected[key].textValue = value;
    };

    setInt("players", 4);
    verify("one integer");
    setInt("lowest", INT32_MIN);
    setInt("highest", INT32_MAX);
    setInt("", -1);
    setFloat("sound", 0.35f);
    setFloat("negative zero", -0.0f);
    setFloat("smallest", std::numeric_limits<float>::denorm_min());
    setFloat("largest", std::numeric_limits<float>::max());
    setFloat("lowest", -1e20f);
    verify("integers and floats");
    setText("state", "AAEAAAD/////AQAAAAAAAAAL");
    setText("empty", "");
    setText("escapes", "quote\" backslash\\ slash/ \b\f\n\r\t \x01\x1f\x7f");
    setText("nul", std::string("a\0b", 3));
    setText("name", "Ørjan, Сохранение, 🂡");
    setText("key \"with\"\n\x02 escapes", "x");
    verify("texts");
    setText("state", std::string(5000, '"'));
    setInt("sound", 1);
    store.DeleteKey("escapes");
    expected.erase("escapes");
    verify("replaced and deleted");
    store.DeleteAll();
    expected.clear();
    setText("client_id", "after everything was deleted");
    verify("after deleting all");
}

// Values the file cannot carry would make the next start discard every preference and the
// saved game; they are refused when set, and nothing changes.
TEST(PreferencesStore, ValuesThatWouldDamageTheFileAreRefusedAndTheOldValueKept) {
    struct Case {
        const char* name;
        std::function<bool(PreferencesStore&)> set;
    };
    const Case cases[] = {
        {"NaN", [](auto& store) { return store.SetFloat("speed", std::nanf("")); }},
        {"infinity",
         [](auto& store) {
             return store.SetFloat("speed", std::numeric_limits<float>::infinity());
         }},
        {"minus infinity",
         [](auto& store) {
             return store.SetFloat("speed", -std::numeric_limits<float>::infinity());
         }},
        {"a text that is not UTF-8", [](auto& store) { return store.SetString("name", "\xff"); }},
        {"a cut UTF-8 text", [](auto& store) { return store.SetString("name", "Ø\xc3"); }},
        {"a key that is not UTF-8", [](auto& store) { return store.SetInt("bad \xc0\xaf", 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vorra::test::TempFolder folder;
        PreferencesStore store(folder.Path() / "preferences.json", Manual());
        store.SetFloat("speed", 0.25f);
        store.SetString("name", "Ørjan");
        store.Flush();
        const std::string before = ReadText(store.File());
        vorra::LogCapture log;
        EXPECT_FALSE(c.set(store));
        EXPECT_TRUE(Logged(log, vorra::LogLevel::Error, "is refused"));
        EXPECT_EQ(store.GetFloat("speed"), 0.25f);
        EXPECT_EQ(store.GetString("name"), "Ørjan");
        EXPECT_FALSE(store.HasKey("bad \xc0\xaf"));
        EXPECT_FALSE(store.Stats().unsaved);
        store.Flush();
        EXPECT_EQ(ReadText(store.File()), before);
    }
}

// The file is never written larger than the next start accepts: a value that would push it
// over the limit is refused, and a value that brings it exactly to the limit reads back.
TEST(PreferencesStore, AValuePushingTheFileOverTheLimitIsRefusedAndTheFileStaysReadable) {
    vorra::test::TempFolder folder;
    const auto file = folder.Path() / "preferences.json";
    PreferencesStore store(file, Manual());
    store.SetInt("players", 3);
    store.SetString("state", "A");
    store.Flush();
    const std::string before = ReadText(file);
    // The longest saved game that still fits.
    const size_t fits =
        static_cast<size_t>(1 + PreferencesStore::kMaxFileSize - store.EncodedSize());
    struct Case {
        const char* name;
        size_t length;
        char fill;
    };
    const Case cases[] = {
        {"one byte too many", fits + 1, 'B'},
        {"quotes, two bytes each", fits / 2 + 1, '"'},
        {"control characters, six bytes each", fits / 6 + 1, '\x01'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vorra::LogCapture log;
        EXPECT_FALSE(store.SetString("state", std::string(c.length, c.fill)));
        EXPECT_TRUE(Logged(log, vorra::LogLevel::Error, "is refused"));
        EXPECT_EQ(store.GetString("state"), "A");
        store.Flush();
        EXPECT_EQ(ReadText(file), before);
    }

    EXPECT_TRUE(store.SetString("state", std::string(fits, 'C')));
    EXPECT_FALSE(store.SetInt("games_won", 1));  // one more entry no longer fits
    store.Flush();
    EXPECT_EQ(std::filesystem::file_size(file), PreferencesStore::kMaxFileSize);
    vorra::LogCapture log;
    const PreferencesStore reopened(file);
    EXPECT_FALSE(Logged(log, vorra::LogLevel::Error, "is damaged"));
    EXPECT_EQ(reopened.GetString("state").size(), fits);
    EXPECT_EQ(reopened.GetInt("players"), 3);
}

}  // namespace
