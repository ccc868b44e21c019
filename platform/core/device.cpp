/*
 * Answers which language, platform kind and manufacturer the program acts on, with a stored
 * override winning over the detected or default value. The three overrides share one mutex-guarded
 * object, where an empty optional means no override. Without a language override, the process
 * locale decides: environment variables are parsed through the LANGUAGES table, and the result is
 * kept for the rest of the run. The language chosen this way also selects the code for the game's
 * own texts.
 */
#include "platform/core/device.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <utility>

#ifndef VORRA_VERSION
#define VORRA_VERSION "0.0.0"
#endif

namespace vorra {
namespace {

struct LanguageEntry {
    SystemLanguage language;
    std::string_view code;
    std::string_view name;
};

// The size must match the number of rows: a missing row would leave an entry with an empty name
// and code, which empty text would match. Codes must be lower case, because ParseLanguage compares
// them as written with lowered text.
constexpr std::array<LanguageEntry, 25> LANGUAGES = {{
    {SystemLanguage::English, "en", "English"},
    {SystemLanguage::German, "de", "German"},
    {SystemLanguage::French, "fr", "French"},
    {SystemLanguage::Russian, "ru", "Russian"},
    {SystemLanguage::Belarusian, "be", "Belarusian"},
    {SystemLanguage::Ukrainian, "uk", "Ukrainian"},
    {SystemLanguage::Italian, "it", "Italian"},
    {SystemLanguage::Spanish, "es", "Spanish"},
    {SystemLanguage::Portuguese, "pt", "Portuguese"},
    {SystemLanguage::Dutch, "nl", "Dutch"},
    {SystemLanguage::Polish, "pl", "Polish"},
    {SystemLanguage::Czech, "cs", "Czech"},
    {SystemLanguage::Swedish, "sv", "Swedish"},
    {SystemLanguage::Norwegian, "nb", "Norwegian"},
    {SystemLanguage::Danish, "da", "Danish"},
    {SystemLanguage::Finnish, "fi", "Finnish"},
    {SystemLanguage::Turkish, "tr", "Turkish"},
    {SystemLanguage::Greek, "el", "Greek"},
    {SystemLanguage::Hungarian, "hu", "Hungarian"},
    {SystemLanguage::Romanian, "ro", "Romanian"},
    {SystemLanguage::Japanese, "ja", "Japanese"},
    {SystemLanguage::Chinese, "zh", "Chinese"},
    {SystemLanguage::Korean, "ko", "Korean"},
    {SystemLanguage::Arabic, "ar", "Arabic"},
    {SystemLanguage::Hebrew, "he", "Hebrew"},
}};

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

struct DeviceSettings {
    std::mutex mutex;
    std::optional<SystemLanguage> language;
    std::optional<PlatformKind> platform;
    std::optional<std::string> manufacturer;
};

// A function-local static is built on first use, under the language's own thread-safe
// initialisation, so initialisers of other statics may call it too.
DeviceSettings& Settings() {
    static DeviceSettings settings;
    return settings;
}

}  // namespace

SystemLanguage Device::ParseLanguage(std::string_view text) {
    const std::string lower = Lower(text);
    // Full names go first, compared with the whole text, before anything is cut off: "GERMAN"
    // matches here.
    for (const LanguageEntry& entry : LANGUAGES) {
        if (lower == Lower(entry.name)) {
            return entry.language;
        }
    }
    // A locale name: the language code ends at '_', '-', '.' or '@'.
    const std::string code = lower.substr(0, lower.find_first_of("_-.@"));
    // "de_DE.UTF-8" has been cut to "de" by now; text without a separator is kept whole. The table
    // holds only "nb" for Norwegian, so the other two codes are mapped by hand.
    if (code == "no" || code == "nn") {
        return SystemLanguage::Norwegian;
    }
    // The older code for Hebrew, which some systems still report instead of "he".
    if (code == "iw") {
        return SystemLanguage::Hebrew;
    }
    for (const LanguageEntry& entry : LANGUAGES) {
        if (code == entry.code) {
            return entry.language;
        }
    }
    return SystemLanguage::Unknown;
}

SystemLanguage Device::LocaleLanguage() {
    // The first variable that yields a known language wins, so LC_ALL=C with LANG=de_DE.UTF-8
    // gives German.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        const std::string_view text(value);
        // rfind with position 0 tests only the start of the text, so "C.UTF-8" counts as neutral
        // too.
        if (text == "C" || text == "POSIX" || text.rfind("C.", 0) == 0) {
            // The neutral locale says nothing; a later variable may.
            continue;
        }
        // LANGUAGE may list several languages separated by ':'; the first one counts.
        const SystemLanguage language = ParseLanguage(text.substr(0, text.find(':')));
        // An unrecognised value does not end the search; English is returned only after all four
        // variables fail.
        if (language != SystemLanguage::Unknown) {
            return language;
        }
    }
    return SystemLanguage::English;
}

std::string_view Device::LanguageName(SystemLanguage language) {
    for (const LanguageEntry& entry : LANGUAGES) {
        if (entry.language == language) {
            return entry.name;
        }
    }
    return "Unknown";
}

SystemLanguage Device::Language() {
    DeviceSettings& settings = Settings();
    {
        std::lock_guard<std::mutex> lock(settings.mutex);
        if (settings.language) {
            return *settings.language;
        }
    }
    // The environment is read once, on the first call that finds no override; later changes to it
    // go unnoticed. Overrides still take effect at any time, as they are checked first on each
    // call.
    static const SystemLanguage locale = LocaleLanguage();
    return locale;
}

void Device::OverrideLanguage(std::optional<SystemLanguage> language) {
    DeviceSettings& settings = Settings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.language = language;
}

PlatformKind Device::Platform() {
    DeviceSettings& settings = Settings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    return settings.platform.value_or(PlatformKind::Desktop);
}

void Device::OverridePlatform(std::optional<PlatformKind> platform) {
    DeviceSettings& settings = Settings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.platform = platform;
}

std::optional<std::string> Device::Manufacturer() {
    DeviceSettings& settings = Settings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    // The copy is made while the lock is held, so a concurrent override cannot change the string
    // under the reader.
    return settings.manufacturer;
}

void Device::OverrideManufacturer(std::optional<std::string> manufacturer) {
    DeviceSettings& settings = Settings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.manufacturer = std::move(manufacturer);
}

std::optional<PlatformKind> Device::ParsePlatform(std::string_view text) {
    const std::string lower = Lower(text);
    if (lower == "desktop") {
        return PlatformKind::Desktop;
    }
    if (lower == "android") {
        return PlatformKind::Android;
    }
    if (lower == "ios") {
        return PlatformKind::IOS;
    }
    return std::nullopt;
}

std::string_view Device::AppVersion() {
    return VORRA_VERSION;
}

ScopedLanguage::ScopedLanguage(SystemLanguage language) {
    DeviceSettings& settings = Settings();
    {
        // The lock must end with this block: OverrideLanguage takes the same non-recursive mutex
        // and would deadlock otherwise.
        std::lock_guard<std::mutex> lock(settings.mutex);
        previous_ = settings.language;
    }
    Device::OverrideLanguage(language);
}

ScopedLanguage::~ScopedLanguage() {
    // An empty previous_ clears the override, bringing the locale's language back. Nested objects
    // must end in reverse order to restore correctly.
    Device::OverrideLanguage(previous_);
}

std::string_view Device::TextLanguageCode() {
    switch (Language()) {
        case SystemLanguage::German:
            return "de";
        case SystemLanguage::French:
            return "fr";
        case SystemLanguage::Russian:
            return "ru";
        default:
            return "en";
    }
}

}  // namespace vorra
