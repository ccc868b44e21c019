#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vorra {

// A preferences file that cannot be read or written.
class PreferencesError : public std::runtime_error {
  public:
    explicit PreferencesError(const std::string& message) : std::runtime_error(message) {}
};

// The engine's key-value preferences store: integer, float and text values by key, kept as a
// JSON file. One key may hold a value of each type at once (the "sound" key holds an integer
// switch and a float volume).
//
// Changes reach the disk by themselves: each change schedules a write on the store's own
// writer thread, which waits for a short quiet moment (at most a second after the first unsaved
// change) and writes a snapshot, so that a burst of changes costs one write and the thread that
// changes values never waits for the disk. Flush writes at once (at pause and quit); the
// destructor flushes too. Every write replaces the file atomically: a kill at any moment leaves
// either the old or the new file, never a broken one, and loses at most the changes of the last
// moment. A failed write is logged once per run of failures and retried later; the file keeps
// its last good content.
//
// The store never holds what it could not write and read again: a value that would make the
// file larger than kMaxFileSize, a float that is not finite or a key or text that is not UTF-8
// is refused when it is set (an error in the log, the old value kept, the answer false).
// A file that cannot be read is logged, moved aside for inspection, and the store starts empty.
// What was kept aside so (the file, or a value that its reader refused and handed to
// KeepValueAside) is recorded for the player to be told once (TakeKeptAside).
// All members may be called from any thread.
class PreferencesStore {
  public:
    static constexpr std::string_view kFileName = "preferences.json";
    // Larger files are refused as damaged, so the store never writes one; the saved game is far
    // smaller.
    static constexpr uintmax_t kMaxFileSize = 64u << 20;

    struct Entry {
        std::optional<int32_t> intValue;
        std::optional<float> floatValue;
        std::optional<std::string> textValue;
    };
    using Entries = std::map<std::string, Entry, std::less<>>;

    // When changes are written without Flush.
    struct Autosave {
        // Off: changes are written only by Flush, Save and the destructor.
        bool enabled = true;
        // A write waits until no change came for this long...
        std::chrono::milliseconds quietPeriod{300};
        // ...but never longer than this after the first unsaved change.
        std::chrono::milliseconds maxDelay{1000};
        // After a failed write the writer waits this long before it tries again.
        std::chrono::milliseconds retryDelay{5000};
        // Called on the writing thread before each write, for tests (to hold a write back;
        // an exception counts as a failed write).
        std::function<void()> beforeWrite;
    };

    // Counters of the writes, for tests and diagnostics.
    struct WriteStats {
        uint64_t writes = 0;    // files written
        uint64_t failures = 0;  // writes that failed
        bool unsaved = false;   // changes that are not on disk yet
    };

    // Opens the store kept in this file (absent: empty store).
    explicit PreferencesStore(std::filesystem::path file);
    PreferencesStore(std::filesystem::path file, Autosave autosave);
    // Flushes (a failure is logged) and stops the writer.
    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // The process-wide store, opened on first use in the data folder of that moment, which
    // stays fixed from then on (UseDataFolder): set the folder before. Throws DataFolderError
    // when there is no data folder.
    static PreferencesStore& Shared();
    // The preferences file in the data folder.
    static std::filesystem::path DefaultFile();

    // Reads a preferences file without changing anything on disk; an absent file gives no
    // entries, a damaged one throws PreferencesError.
    static Entries ReadFile(const std::filesystem::path& file);

    // A copy of something that could not be read, kept for inspection.
    struct KeptAside {
        // The value's key; empty for the whole file.
        std::string key;
        // Where the copy is; empty when none could be made.
        std::filesystem::path copy;
        bool operator==(const KeptAside&) const = default;
    };

    // For a text value that its reader cannot read: writes it byte for byte to a new file
    // beside the preferences file, `<key>.damaged-<time><extension>`, and records that. The key
    // must make a file name. The value stays in the store; the caller drops it. Never throws: a
    // copy that cannot be written is logged and recorded without a path. Nothing happens when
    // the key holds no text.
    void KeepValueAside(std::string_view key, std::string_view extension);
    // What was kept aside since the last call (the damaged file first when the store found one
    // on opening); each record is answered once.
    std::vector<KeptAside> TakeKeptAside();

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, const std::string& defaultValue = "") const;
    // False when the value is refused (see above); the old value stays then. Callers need not
    // check: the refusal is logged and the store stays writable.
    bool SetInt(std::string_view key, int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string value);

    // Writes now if anything is unsaved (creating the folder) and waits for a write in progress
    // to finish. Never throws: a failure is logged and the previous file is left as it was.
    void Flush();
    // Flush for callers that must know: throws PreferencesError when the write fails.
    void Save();
    // Asks the writer thread to write everything unsaved now, without the quiet period, and
    // returns at once: the caller never waits for the disk. Writes stay in order, and a write
    // asked for while another is still pending is the same write, taking the newest values.
    // Without a writer thread (autosave off, or it could not start) this is Flush.
    void SaveSoon();

    const std::filesystem::path& File() const { return file_; }
    // The size in bytes of the file that a write would make now.
    uintmax_t EncodedSize() const;
    WriteStats Stats() const;
    // Waits until the writer has nothing to do (everything written, or the last write failed
    // and nothing changed since); false when that took longer than `timeout`.
    bool WaitUntilIdle(std::chrono::milliseconds timeout) const;

  private:
    using Clock = std::chrono::steady_clock;

    // Text values are shared so that the writer's snapshot copies no large text. The encoded
    // length of each item in the file (0: no value of that type) keeps the file's size known.
    struct Slot {
        std::optional<int32_t> intValue;
        std::optional<float> floatValue;
        std::shared_ptr<const std::string> textValue;
        std::array<uintmax_t, 3> itemLength{};
    };
    using Slots = std::map<std::string, Slot, std::less<>>;

    // Number and encoded length of the items of one section of the file.
    struct SectionSize {
        size_t count = 0;
        uintmax_t bytes = 0;
    };
    using Sizes = std::array<SectionSize, 3>;

    void Load();
    template <typename Assign>
    bool Set(std::string_view key, size_t section, uintmax_t valueLength, const Assign& assign);
    void MarkChangedLocked(std::string& startFailure);
    bool FlushLocked(std::unique_lock<std::mutex>& lock);
    bool WriteLocked(std::unique_lock<std::mutex>& lock);
    void WriterLoop();

    const std::filesystem::path file_;
    const Autosave autosave_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Slots slots_;
    Sizes sizes_{};
    uint64_t version_ = 0;           // counts the changes
    uint64_t savedVersion_ = 0;      // the version on disk
    uint64_t attemptedVersion_ = 0;  // the version of the last write, good or failed
    std::optional<Clock::time_point> unsavedSince_;  // first change that no write has taken
    Clock::time_point lastChange_{};
    bool writing_ = false;
    bool writeRequested_ = false;  // SaveSoon: write without waiting for a quiet moment
    bool failing_ = false;
    Clock::time_point lastFailure_{};
    std::string lastError_;
    uint64_t writes_ = 0;
    uint64_t failures_ = 0;
    bool stopping_ = false;
    bool writerUnavailable_ = false;
    std::vector<KeptAside> keptAside_;
    std::thread writer_;
};

}  // namespace vorra
