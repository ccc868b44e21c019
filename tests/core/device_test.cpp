/*
 * Checks how locale text and platform names become enum values, and how overrides of the
 * process-wide answers are undone. Language overrides end with their scope, while a platform
 * override lasts until it is cleared by hand.
 */
#include "platform/core/device.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vorra::Device;
using vorra::SystemLanguage;

TEST(Device, ParsesLocaleNamesAndLanguageNames) {
    // Region, encoding and modifier don't affect the result: "de_DE.UTF-8" and "German" both give
    // German. An unlisted code or empty text gives Unknown.
    const std::vector<std::pair<std::string, SystemLanguage>> cases = {
        {"de_DE.UTF-8", SystemLanguage::German},     {"fr", SystemLanguage::French},
        {"ru-RU", SystemLanguage::Russian},          {"uk_UA", SystemLanguage::Ukrainian},
        {"be_BY@latin", SystemLanguage::Belarusian}, {"it_IT", SystemLanguage::Italian},
        {"es_ES.UTF-8", SystemLanguage::Spanish},    {"ja_JP", SystemLanguage::Japanese},
        {"German", SystemLanguage::German},          {"english", SystemLanguage::English},
        {"xx_YY", SystemLanguage::Unknown},          {"", SystemLanguage::Unknown},
    };
    for (const auto& [text, language] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Device::ParseLanguage(text), language);
    }
}

TEST(Device, OverrideWinsAndScopedLanguageRestores) {
    const SystemLanguage before = Device::Language();
    {
        vorra::ScopedLanguage german(SystemLanguage::German);
        EXPECT_EQ(Device::Language(), SystemLanguage::German);
        {
            vorra::ScopedLanguage russian(SystemLanguage::Russian);
            EXPECT_EQ(Device::Language(), SystemLanguage::Russian);
        }
        // The inner scope puts back the value it found, German, rather than dropping every
        // override.
        EXPECT_EQ(Device::Language(), SystemLanguage::German);
    }
    EXPECT_EQ(Device::Language(), before);
}

TEST(Device, PlatformKindDefaultsToDesktopAndCanBeSimulated) {
    EXPECT_EQ(Device::Platform(), vorra::PlatformKind::Desktop);
    Device::OverridePlatform(Device::ParsePlatform("Android"));
    EXPECT_EQ(Device::Platform(), vorra::PlatformKind::Android);
    // An empty optional clears the override; without this, Android would stay in force for later
    // tests. ParsePlatform returns the same empty value for a name it doesn't accept.
    Device::OverridePlatform(std::nullopt);
    EXPECT_EQ(Device::Platform(), vorra::PlatformKind::Desktop);
    EXPECT_FALSE(Device::ParsePlatform("windows").has_value());
    EXPECT_EQ(Device::PackageId(), "torvane.vorra.free");
    EXPECT_FALSE(Device::AppVersion().empty());
}

}  // namespace
