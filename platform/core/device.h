#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorra {

// Languages the device can report. Texts of the game exist for a few of them; every other
// language falls back to English.
enum class SystemLanguage {
    Unknown,
    English,
    German,
    French,
    Russian,
    Belarusian,
    Ukrainian,
    Italian,
    Spanish,
    Portuguese,
    Dutch,
    Polish,
    Czech,
    Swedish,
    Norwegian,
    Danish,
    Finnish,
    Turkish,
    Greek,
    Hungarian,
    Romanian,
    Japanese,
    Chinese,
    Korean,
    Arabic,
    Hebrew,
};

enum class PlatformKind { Desktop, Android, IOS };

// Facts about the device the game runs on: its language, the kind of platform, and the app's
// identity. The language comes from the locale unless a setting overrides it; the platform kind
// is desktop unless a setting simulates a phone platform (used by tests of platform switches).
class Device {
  public:
    static constexpr std::string_view PACKAGE_ID = "torvane.vorra.free";

    static SystemLanguage Language();
    static void OverrideLanguage(std::optional<SystemLanguage> language);

    static PlatformKind Platform();
    static void OverridePlatform(std::optional<PlatformKind> platform);

    // The maker the phone reports (Android's build information); absent on other platforms and
    // until a setting simulates one.
    static std::optional<std::string> Manufacturer();
    static void OverrideManufacturer(std::optional<std::string> manufacturer);

    static std::string_view AppVersion();
    static std::string_view PackageId() { return PACKAGE_ID; }

    // "de", "de_DE.UTF-8", "German", "ru-RU" ... ; Unknown when nothing matches.
    static SystemLanguage ParseLanguage(std::string_view text);
    // The language of the process locale (LC_ALL, LC_MESSAGES, LANG, LANGUAGE in that order).
    static SystemLanguage LocaleLanguage();
    static std::string_view LanguageName(SystemLanguage language);
    // The code of the language the game's own texts are shown in: "de", "fr", "ru", else "en".
    static std::string_view TextLanguageCode();

    // "desktop", "android", "ios" (case-insensitive).
    static std::optional<PlatformKind> ParsePlatform(std::string_view text);
};

// Sets a language for the lifetime of the object and restores the previous one (tests).
class ScopedLanguage {
  public:
    explicit ScopedLanguage(SystemLanguage language);
    ~ScopedLanguage();
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

  private:
    std::optional<SystemLanguage> previous_;
};

}  // namespace vorra
