#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorra {

// A preferences file that cannot be read or written.
class PreferencesError : public std::runtime_error {
  public:
    explicit PreferencesError(const std::string& message) : std::runtime_error(message) {}
};

// The engine's key-value preferences store: integer, float and text values by key, kept as a
// JSON file. One key may hold a value of each type at once (the "sound" key holds an integer
// switch and a float volume). Changes stay in memory until Save, which replaces the file
// atomically: a crash at any moment leaves either the old or the new file, never a broken one.
// A file that cannot be read is logged, moved aside for inspection, and the store starts empty.
class PreferencesStore {
  public:
    static constexpr std::string_view kFileName = "preferences.json";
    // Larger files are refused as damaged; the saved game is far smaller.
    static constexpr uintmax_t kMaxFileSize = 64u << 20;

    struct Entry {
        std::optional<int32_t> intValue;
        std::optional<float> floatValue;
        std::optional<std::string> textValue;
    };
    using Entries = std::map<std::string, Entry, std::less<>>;

    // Opens the store kept in this file (absent: empty store).
    explicit PreferencesStore(std::filesystem::path file);

    // The process-wide store in the data folder, opened on first use.
    static PreferencesStore& Shared();
    static std::filesystem::path DefaultFile();

    // Reads a preferences file without changing anything on disk; an absent file gives no
    // entries, a damaged one throws PreferencesError.
    static Entries ReadFile(const std::filesystem::path& file);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, const std::string& defaultValue = "") const;
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string value);

    // Writes the file (creating the folder); throws PreferencesError when it cannot, in which
    // case the previous file is left as it was.
    void Save() const;

    const std::filesystem::path& File() const { return file_; }

  private:
    const Entry* Find(std::string_view key) const;
    Entry& At(std::string_view key);
    void Load();

    std::filesystem::path file_;
    Entries entries_;
};

}  // namespace vorra
