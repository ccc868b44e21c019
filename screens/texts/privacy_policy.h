#pragma once

#include <string_view>

#include "platform/core/device.h"

// The privacy policy that ships with the game, one page per language, each in its own source
// file: what the game keeps on the device and what it sends. Sections are separated by a blank
// line and begin with their heading; lines end in LF.
namespace privacy_policy {

// The page's title, which is also the label of the privacy notice's button for it, and its text.
struct Page {
    std::string_view title;
    std::string_view text;
};

Page English();
Page German();
Page French();
Page Russian();

// The page in the language; English for every other language.
Page ForLanguage(vorra::SystemLanguage language);

}  // namespace privacy_policy
