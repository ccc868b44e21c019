#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/core/log.h"
#include "platform/engine/prefs/preferences_store.h"
#include "tests/prefs/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using vorra::PreferencesStore;

// Bounds a wait that would otherwise hang on a fault; never a measure of speed.
constexpr auto kPatience = 30s;

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t CountLogged(const vorra::LogCapture& log, vorra::LogLevel level, std::string_view part) {
    size_t count = 0;
    for (const vorra::LogCapture::Line& line : log.Lines()) {
        count += line.level == level && line.text.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

PreferencesStore::Autosave Timing(std::chrono::milliseconds quiet, std::chrono::milliseconds max) {
    PreferencesStore::Autosave autosave;
    autosave.quietPeriod = quiet;
    autosave.maxDelay = max;
    return autosave;
}

// Holds the first write back until the test lets it go.
class Gate {
  public:
    void Enter() {
        std::unique_lock lock(mutex_);
        if (entered_++ > 0) {
            return;
        }
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_; });
    }
    void WaitEntered() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return entered_ > 0; });
    }
    void Release() {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int entered_ = 0;
    bool released_ = false;
};

// Lowers the largest file this process may write, which makes writes fail even for root.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(PreferencesAutosave, AChangeReachesTheDiskWithoutSave) {
    vorra::test::TempFolder folder;
    PreferencesStore store(folder.Path() / "preferences.json");
    store.SetInt("players", 3);
    store.SetString("state", "saved");
    ASSERT_TRUE(store.WaitUntilIdle(kPatience));
    EXPECT_FALSE(store.Stats().unsaved);
    EXPECT_GE(store.Stats().writes, 1u);
    const PreferencesStore::Entries onDisk = PreferencesStore::ReadFile(store.File());
    EXPECT_EQ(onDisk.at("players").intValue, 3);
    EXPECT_EQ(onDisk.at("state").textValue, "saved");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"preferences.json"});
}

TEST(PreferencesAutosave, ChangesWaitForAQuietMomentAndFlushWritesThemAtOnce) {
    vorra::test::TempFolder folder;
    PreferencesStore store(folder.Path() / "preferences.json", Timing(1h, 1h));
    for (int round = 0; round < 1000; round++) {
        store.SetInt("round", round);
    }
    EXPECT_EQ(store.Stats().writes, 0u);
    EXPECT_TRUE(store.Stats().unsaved);
    EXPECT_FALSE(std::filesystem::exists(store.File()));

    store.Flush();
    EXPECT_EQ(store.Stats().writes, 1u);
    EXPECT_FALSE(store.Stats().unsaved);
    EXPECT_EQ(PreferencesStore::ReadFile(store.File()).at("round").intValue, 999);

    store.Flush();                 // nothing unsaved: nothing written
    store.SetInt("round", 999);    // the value it holds: no change
    store.DeleteKey("never set");  // no such key: no change
    EXPECT_FALSE(store.Stats().unsaved);
    store.Flush();
    EXPECT_EQ(store.Stats().writes, 1u);
}

// While a write is under way, changes go on without waiting for it and end up in one more
// write.
TEST(PreferencesAutosave, ChangesDuringAWriteCoalesceIntoOneMoreWrite) {
    vorra::test::TempFolder folder;
    Gate gate;
    PreferencesStore::Autosave eager = Timing(0ms, 0ms);
    eager.beforeWrite = [&gate] { gate.Enter(); };
    PreferencesStore store(folder.Path() / "preferences.json", eager);
    store.SetInt("round", 0);
    gate.WaitEntered();
    for (int round = 1; round <= 500; round++) {
        store.SetInt("round", round);
        store.SetString("state", "state " + std::to_string(round));
        EXPECT_EQ(store.GetInt("round"), round);
    }
    gate.Release();
    ASSERT_TRUE(store.WaitUntilIdle(kPatience));
    EXPECT_EQ(store.Stats().writes, 2u);
    const PreferencesStore::Entries onDisk = PreferencesStore::ReadFile(store.File());
    EXPECT_EQ(onDisk.at("round").intValue, 500);
    EXPECT_EQ(onDisk.at("state").textValue, "state 500");
}

// SaveSoon hands the write to the writer without waiting for a quiet moment or for the disk: the
// saves asked for while a write is held back become one more write with the newest value.
TEST(PreferencesAutosave, SaveSoonWritesOnTheWriterInOrderAndTheNewestPendingSaveWins) {
    vorra::test::TempFolder folder;
    Gate gate;
    PreferencesStore::Autosave slow = Timing(1h, 1h);
    slow.beforeWrite = [&gate] { gate.Enter(); };
    PreferencesStore store(folder.Path() / "preferences.json", slow);
    store.SaveSoon();  // nothing to write
    store.SetString("state", "save 0");
    store.SaveSoon();
    gate.WaitEntered();  // written on the writer, long before the quiet hour
    for (int save = 1; save <= 50; save++) {
        store.SetString("state", "save " + std::to_string(save));
        store.SaveSoon();  // returns while the first write is held
    }
    EXPECT_EQ(store.Stats().writes, 0u);
    gate.Release();
    ASSERT_TRUE(store.WaitUntilIdle(kPatience));
    EXPECT_EQ(store.Stats().writes, 2u);
    EXPECT_EQ(PreferencesStore::ReadFile(store.File()).at("state").textValue, "save 50");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"preferences.json"});
}

// Without a writer thread SaveSoon writes before it returns.
TEST(PreferencesAutosave, SaveSoonWithoutAutosaveWritesAtOnce) {
    vorra::test::TempFolder folder;
    PreferencesStore::Autosave off;
    off.enabled = false;
    PreferencesStore store(folder.Path() / "preferences.json", off);
    store.SetInt("round", 4);
    store.SaveSoon();
    EXPECT_EQ(store.Stats().writes, 1u);
    EXPECT_EQ(PreferencesStore::ReadFile(store.File()).at("round").intValue, 4);
}

// A quiet moment never comes while the values keep changing; the longest delay still holds.
TEST(PreferencesAutosave, ChangesThatNeverPauseAreStillWritten) {
    vorra::test::TempFolder folder;
    PreferencesStore store(folder.Path() / "preferences.json", Timing(1h, 20ms));
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    for (int round = 0; store.Stats().writes == 0 && std::chrono::steady_clock::now() < giveUp;
         round++) {
        store.SetInt("round", round);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_GE(store.Stats().writes, 1u);
    EXPECT_TRUE(PreferencesStore::ReadFile(store.File()).at("round").intValue.has_value());
}

TEST(PreferencesAutosave, AFailedWriteKeepsTheOldFileIsLoggedOnceAndIsRetried) {
    vorra::test::TempFolder folder;
    PreferencesStore::Autosave eager = Timing(0ms, 0ms);
    eager.retryDelay = 1h;
    PreferencesStore store(folder.Path() / "preferences.json", eager);
    store.SetString("state", "old");
    store.Flush();
    const std::string before = ReadText(store.File());
    vorra::LogCapture log;
    {
        const FileSizeLimit limit(4096);
        store.SetString("state", std::string(100000, 'N'));
        ASSERT_TRUE(store.WaitUntilIdle(kPatience));
        EXPECT_EQ(store.Stats().failures, 1u);
        EXPECT_TRUE(store.Stats().unsaved);
        EXPECT_EQ(ReadText(store.File()), before);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"preferences.json"});

        store.SetInt("players", 2);  // within the retry delay the writer waits
        EXPECT_THROW(store.Save(), vorra::PreferencesError);
        EXPECT_NO_THROW(store.Flush());
        EXPECT_EQ(store.Stats().failures, 3u);
        EXPECT_EQ(ReadText(store.File()), before);
    }
    EXPECT_EQ(CountLogged(log, vorra::LogLevel::Error, "Cannot write the preferences file"), 1u);

    store.Flush();
    EXPECT_FALSE(store.Stats().unsaved);
    EXPECT_EQ(CountLogged(log, vorra::LogLevel::Info, "written again"), 1u);
    const PreferencesStore::Entries onDisk = PreferencesStore::ReadFile(store.File());
    EXPECT_EQ(onDisk.at("state").textValue->size(), 100000u);
    EXPECT_EQ(onDisk.at("players").intValue, 2);
}

TEST(PreferencesAutosave, TheDestructorWritesWhatIsUnsaved) {
    vorra::test::TempFolder folder;
    const auto file = folder.Path() / "preferences.json";
    {
        PreferencesStore store(file, Timing(1h, 1h));
        store.SetString("state", "at quit");
    }
    EXPECT_EQ(PreferencesStore::ReadFile(file).at("state").textValue, "at quit");
}

// Values are read on one thread while another changes them and the writer snapshots them;
// every read sees a whole value that was set.
TEST(PreferencesAutosave, ReadsWhileChangingAndWritingSeeWholeValues) {
    vorra::test::TempFolder folder;
    PreferencesStore store(folder.Path() / "preferences.json", Timing(0ms, 0ms));
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done) {
            const std::string state = store.GetString("state", std::string(64, 'a'));
            EXPECT_TRUE(state == std::string(64, 'a') || state == std::string(64, 'b')) << state;
            EXPECT_GE(store.GetInt("round", 0), 0);
        }
    });
    for (int round = 0; round < 2000; round++) {
        store.SetString("state", std::string(64, round % 2 == 0 ? 'b' : 'a'));
        store.SetInt("round", round);
    }
    done = true;
    reader.join();
    store.Flush();
    EXPECT_EQ(PreferencesStore::ReadFile(store.File()).at("round").intValue, 1999);
}

}  // namespace
