#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/prefs/sealed_file.h"

namespace vorra {

// A small key-value store of integers and texts kept sealed (see sealed_file.h) in one file,
// for what the player should not edit by hand: the key comes from a pass phrase (the game's
// anonymous client id) and a random salt kept in the file.
//
// The key is derived once, when the store opens, and the file is opened then too; reads answer
// from memory. Every change writes the whole file at once, atomically (see atomic_file.h): a
// kill at any moment leaves the old file or the new one, and a change that was answered true is
// on disk. A change that cannot be written is logged, answered false, and not kept.
//
// A file that does not open (changed, cut short, sealed with another pass phrase or salt, too
// large) gives the defaults with one warning in the log and is moved aside for inspection,
// `<file>.damaged-<time>`; it is never written over. A missing file is simply empty.
// All members may be called from any thread.
class EncryptedPrefs {
  public:
    static constexpr std::string_view kFileName = "vault.bin";
    // Larger files are refused as damaged, so the store never writes one.
    static constexpr uintmax_t kMaxFileSize = 1u << 20;
    // Longer keys and texts are refused when set.
    static constexpr size_t kMaxKeyLength = 256;
    static constexpr size_t kMaxTextLength = 64u << 10;

    using Ints = std::map<std::string, int32_t, std::less<>>;
    using Texts = std::map<std::string, std::string, std::less<>>;
    // Values to set together, in one write. One key may hold an integer and a text at once.
    struct Values {
        Ints ints;
        Texts texts;
    };

    // Opens the store kept in this file. Throws SealError only when no key can be made (the
    // cryptography library cannot start, or there is no memory for the derivation).
    EncryptedPrefs(std::filesystem::path file, std::string_view passPhrase);
    ~EncryptedPrefs();
    EncryptedPrefs(const EncryptedPrefs&) = delete;
    EncryptedPrefs& operator=(const EncryptedPrefs&) = delete;

    // The store's file in the data folder, which stays fixed from then on (UseDataFolder).
    // Throws DataFolderError when there is no data folder.
    static std::filesystem::path DefaultFile();

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    std::string GetString(std::string_view key, const std::string& defaultValue = "") const;

    // False when the value is refused (a key longer than kMaxKeyLength, a text longer than
    // kMaxTextLength, a key or text that is not UTF-8, a file that would be larger than
    // kMaxFileSize) or cannot be written; the error is logged and the old value stays.
    bool SetInt(std::string_view key, int32_t value);
    bool SetString(std::string_view key, std::string value);
    // Sets all of these or, on failure, none (as above), so that values that belong together
    // (a count and the record of what was counted) never reach the disk one without the other.
    bool Set(const Values& values);

    const std::filesystem::path& File() const { return file_; }

  private:
    void Load(std::string_view passPhrase);
    void SetAside(const std::string& reason);
    void WriteLocked(const Values& values);

    const std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::optional<SealKey> key_;
    Values values_;
    // A file that did not open and could not be moved aside: nothing is written until it is.
    bool damagedInPlace_ = false;
};

}  // namespace vorra
