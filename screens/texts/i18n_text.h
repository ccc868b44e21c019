#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/device.h"
#include "platform/engine/component.h"

// The game's fixed texts in German, French, English and Russian, looked up by a short key, and
// the component that relabels a text widget whose text, as the screen lays it out, is such a key.
// The table is built once, on the first lookup, and never changes afterwards, so it may be read
// from any thread. The language is the device's: an exact match of one of the four, else English.
// A key that the chosen language lacks comes back unchanged; it is deliberately not filled in
// from English, so that a missing translation shows as its key and is noticed.
//
// As a component, on every enable it replaces the text of the Text on its object by the text of
// its key in the device's language. The key is `key`, or, when that is empty, the widget's text
// as the screen lays it out at that moment. A language without the key leaves the widget's
// text as it is: a screen that sets both the key and a readable text never shows a bare key.
class I18nText : public vorra::engine::Component {
  public:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    // Key to text, searchable by string_view without making a string.
    using Texts = std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>;
    using Table = std::unordered_map<vorra::SystemLanguage, Texts>;

    // The four languages' texts.
    static const Table& I18N();

    // The device's language as the platform reports it.
    static vorra::SystemLanguage SystemLanguage();

    // The text for `key` in the device's language, or `key` itself when that language has none.
    // The text lives as long as the process; on a miss the answer is `key`, so a caller that
    // passes a temporary string copies the answer before the string goes away. Allocates nothing.
    static std::string_view GetI18nString(std::string_view key);
    // The same for a given language (any other than the four reads the English texts).
    static std::string_view GetI18nString(vorra::SystemLanguage language, std::string_view key);
    // Whether the language has a text for the key (one of only white space counts as none).
    static bool HasText(vorra::SystemLanguage language, std::string_view key);

    std::string key;

    void OnEnable() override;
};
