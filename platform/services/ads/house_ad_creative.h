#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorra::services::ads {

// One advertisement as the house ad service serves it (ads/<unit>.json):
//   {"title": {"en": "...", "de": "...", ...} or "...", "text": the same,
//    "background": "#RRGGBB", "foreground": "#RRGGBB", "accent": "#RRGGBB",
//    "adapter": "HouseAdsAdapter", "seconds": 15}
// Only the title is required. A colour that is absent leaves the game's own; "seconds" is the
// length of a rewarded video and is read (and checked) for every creative, but only rewarded
// videos use it. Fields of other names are ignored, so the service may add some.
inline constexpr size_t MAX_CREATIVE_BYTES = 64 * 1024;
inline constexpr size_t MAX_TITLE_CHARACTERS = 60;
inline constexpr size_t MAX_TEXT_CHARACTERS = 200;
inline constexpr size_t MAX_TEXT_LANGUAGES = 16;
inline constexpr size_t MAX_ADAPTER_LENGTH = 128;
inline constexpr int MIN_VIDEO_SECONDS = 1;
inline constexpr int MAX_VIDEO_SECONDS = 120;
inline constexpr int DEFAULT_VIDEO_SECONDS = 15;
inline constexpr std::string_view DEFAULT_ADAPTER = "HouseAdsAdapter";
inline constexpr std::string_view FALLBACK_LANGUAGE = "en";

struct AdColor {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const AdColor&) const = default;
};

// A text in the languages it was given in, by language code ("en", "de", ...). A plain string
// in the creative is a text for every language.
class AdText {
  public:
    AdText() = default;
    explicit AdText(std::string everywhere) { texts_.emplace_back("", std::move(everywhere)); }
    void Add(std::string language, std::string text);

    // The text of `language`, else the English one (the parser makes sure there is one), else
    // empty.
    const std::string& In(std::string_view language) const;
    bool empty() const { return texts_.empty(); }

  private:
    std::vector<std::pair<std::string, std::string>> texts_;  // "" stands for every language
};

struct AdCreative {
    AdText title;
    AdText text;
    std::optional<AdColor> background;
    std::optional<AdColor> foreground;
    std::optional<AdColor> accent;
    std::string adapter = std::string(DEFAULT_ADAPTER);
    int seconds = DEFAULT_VIDEO_SECONDS;
};

struct CreativeParse {
    std::optional<AdCreative> creative;
    std::string error;  // why the body is not a creative, when it is not
};

// Reads a reply body as a creative. Refused: a body over MAX_CREATIVE_BYTES, anything but a
// JSON object, a missing or empty title, a title or text of the wrong type or over its length
// (in characters), with control characters (a text may have line breaks), or given in
// languages without English; a colour not written "#RRGGBB"; an adapter name that is empty,
// too long or not a class name; seconds that are not a whole number from MIN_VIDEO_SECONDS to
// MAX_VIDEO_SECONDS.
CreativeParse ParseAdCreative(std::string_view body);

// "#RRGGBB" (either case) as a colour.
std::optional<AdColor> ParseAdColor(std::string_view text);

}  // namespace vorra::services::ads
