/*
 * Turns the JSON of an advertisement into an AdCreative, or into an error naming what is wrong.
 * ParseAdCreative takes the fields in a fixed order and stops at the first bad one; the helpers
 * return failure and fill in the error string that it passes on. The result receives the creative
 * in the last step, so a caller never sees a half-read one. Texts may be one string or a set by
 * language, and AdText::In later chooses among them.
 */
#include "platform/services/ads/house_ad_creative.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/web/json_record.h"

namespace vorra::services::ads {

namespace {

// The number of characters of a UTF-8 text, or nothing when it is not UTF-8 or holds a control
// character (other than a line break, where allowed).
std::optional<size_t> CountCharacters(std::string_view text, bool lineBreaks) {
    size_t count = 0;
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.front());
        // A tab or a carriage return is refused even where line breaks are allowed, since '\n' is
        // the one exception.
        if (byte < 0x20 || byte == 0x7f) {
            if (!(lineBreaks && byte == '\n')) {
                return std::nullopt;
            }
        }
        // A length of 0 marks bytes that are not UTF-8. Leaving here also guarantees progress, as
        // each remaining pass removes at least one byte.
        const size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            return std::nullopt;
        }
        // C1 controls and the Unicode line and paragraph separators.
        const std::string_view sequence = text.substr(0, length);
        // The C1 controls are the bytes C2 80 to C2 9F. The bound at A0 lets the no-break space,
        // C2 A0, through.
        if ((length == 2 && static_cast<unsigned char>(sequence[0]) == 0xc2 &&
             static_cast<unsigned char>(sequence[1]) < 0xa0) ||
            sequence == "\xe2\x80\xa8" || sequence == "\xe2\x80\xa9") {
            return std::nullopt;
        }
        text.remove_prefix(length);
        ++count;
    }
    return count;
}

// An empty text counts as blank too, so a required field fails on "" as well as on spaces and line
// breaks.
bool IsBlank(std::string_view text) {
    for (const char c : text) {
        if (c != ' ' && c != '\n') {
            return false;
        }
    }
    return true;
}

// Accepts "en" or "deu" but not "EN" or "pt-BR". It also keeps out an empty key, which AdText::In
// would take as a match for any language.
bool IsLanguageCode(std::string_view code) {
    if (code.size() < 2 || code.size() > 3) {
        return false;
    }
    for (const char c : code) {
        if (c < 'a' || c > 'z') {
            return false;
        }
    }
    return true;
}

// One text of the creative; `error` says what is wrong with it.
bool CheckText(const std::string& value, const char* field, size_t maxCharacters, bool lineBreaks,
               bool required, std::string& error) {
    // Comes first because there is no count to compare with the limit unless the whole text is
    // valid. The limit is in characters, not bytes: "é" counts once though it takes two bytes.
    const std::optional<size_t> characters = CountCharacters(value, lineBreaks);
    if (!characters) {
        error = std::string(field) + " holds control characters or is not UTF-8";
        return false;
    }
    if (*characters > maxCharacters) {
        error =
            std::string(field) + " longer than " + std::to_string(maxCharacters) + " characters";
        return false;
    }
    if (required && IsBlank(value)) {
        error = std::string(field) + " is empty";
        return false;
    }
    return true;
}

// Returns nothing just on failure, with error set. A missing optional field gives an empty AdText
// instead, so the caller can tell the two apart.
std::optional<AdText> ReadText(const nlohmann::json& record, const char* field,
                               size_t maxCharacters, bool lineBreaks, bool required,
                               std::string& error) {
    const auto found = record.find(field);
    if (found == record.end()) {
        if (required) {
            error = std::string("no ") + field;
            return std::nullopt;
        }
        return AdText();
    }
    if (found->is_string()) {
        const std::string& value = found->get_ref<const std::string&>();
        if (!CheckText(value, field, maxCharacters, lineBreaks, required, error)) {
            return std::nullopt;
        }
        return AdText(value);
    }
    if (!found->is_object()) {
        error = std::string(field) + " is neither a text nor texts by language";
        return std::nullopt;
    }
    // Tested before the loop, so an oversized set is refused without checking or copying its
    // texts.
    if (found->size() > MAX_TEXT_LANGUAGES) {
        error = std::string(field) + " in more than " + std::to_string(MAX_TEXT_LANGUAGES) +
                " languages";
        return std::nullopt;
    }
    AdText text;
    for (const auto& [language, value] : found->items()) {
        if (!IsLanguageCode(language)) {
            error = std::string(field) + " is given under a key that is not a language code";
            return std::nullopt;
        }
        const std::string label = std::string(field) + " \"" + language + "\"";
        if (!value.is_string()) {
            error = label + " is not a text";
            return std::nullopt;
        }
        const std::string& words = value.get_ref<const std::string&>();
        // The required rule holds for each language: a blank German title refuses the creative
        // even when the English one is good. The label makes the error name the entry, as in title
        // "de".
        if (!CheckText(words, label.c_str(), maxCharacters, lineBreaks, required, error)) {
            return std::nullopt;
        }
        text.Add(language, words);
    }
    // AdText::In falls back to this language, so a set without it could leave a player with no
    // words. An empty object is refused here as well.
    if (found->find(FALLBACK_LANGUAGE) == found->end()) {
        error = std::string(field) + " has no English text";
        return std::nullopt;
    }
    return text;
}

// A missing colour is fine and leaves color unset. The parameter must arrive unset, because a
// value that is not a string is noticed only by color still being empty.
bool ReadColor(const nlohmann::json& record, const char* field, std::optional<AdColor>& color,
               std::string& error) {
    const auto found = record.find(field);
    if (found == record.end()) {
        return true;
    }
    if (found->is_string()) {
        color = ParseAdColor(found->get_ref<const std::string&>());
    }
    if (!color) {
        error = std::string(field) + " is not a colour written #RRGGBB";
        return false;
    }
    return true;
}

// A class name as the mediation reports it: letters, digits, '_', '$' and dots between parts.
bool IsAdapterName(std::string_view name) {
    if (name.empty() || name.size() > MAX_ADAPTER_LENGTH || name.front() == '.' ||
        name.back() == '.') {
        return false;
    }
    char previous = 0;
    for (const char c : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold for bytes above 127.
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
        // A dot passes unless the character before it was one, so "a.b" is accepted and "a..b"
        // fails at the second dot.
        if (!plain && !(c == '.' && previous != '.')) {
            return false;
        }
        previous = c;
    }
    return true;
}

}  // namespace

// Duplicates are not looked for; In returns the first entry that matches.
void AdText::Add(std::string language, std::string text) {
    texts_.emplace_back(std::move(language), std::move(text));
}

// An exact match, or a text stored without a code, wins at once; the fallback is just remembered,
// as a better match may follow. With "en" and "de" stored, "de" gives the German text and "fr" the
// English one. The static empty string lets a reference be returned when nothing fits.
const std::string& AdText::In(std::string_view language) const {
    static const std::string none;
    const std::string* fallback = nullptr;
    for (const auto& [code, text] : texts_) {
        if (code.empty() || code == language) {
            return text;
        }
        if (code == FALLBACK_LANGUAGE) {
            fallback = &text;
        }
    }
    return fallback != nullptr ? *fallback : none;
}

std::optional<AdColor> ParseAdColor(std::string_view text) {
    if (text.size() != 7 || text.front() != '#') {
        return std::nullopt;
    }
    uint8_t channels[3] = {};
    for (size_t i = 0; i < 3; ++i) {
        int value = 0;
        // Channel i has its two digits at 1 + 2i and 2 + 2i. In "#1A2b3C" the first pair gives 1 *
        // 16 + 10 = 26, the others 43 and 60. Two hex digits reach 255 at most, so the cast below
        // loses nothing.
        for (size_t j = 1 + 2 * i; j < 3 + 2 * i; ++j) {
            const char c = text[j];
            int digit = 0;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                return std::nullopt;
            }
            value = value * 16 + digit;
        }
        channels[i] = static_cast<uint8_t>(value);
    }
    return AdColor{channels[0], channels[1], channels[2]};
}

CreativeParse ParseAdCreative(std::string_view body) {
    CreativeParse result;
    std::string error;
    const std::optional<nlohmann::json> record = JsonRecord::Parse(body, error, MAX_CREATIVE_BYTES);
    if (!record) {
        result.error = error;
        return result;
    }
    AdCreative creative;
    std::optional<AdText> title =
        ReadText(*record, "title", MAX_TITLE_CHARACTERS, false, true, error);
    // Skipped when the title failed, so that the error still describes the title.
    std::optional<AdText> text =
        title ? ReadText(*record, "text", MAX_TEXT_CHARACTERS, true, false, error) : std::nullopt;
    // The || chain stops at the first failure, which keeps that field's message in error.
    if (!title || !text || !ReadColor(*record, "background", creative.background, error) ||
        !ReadColor(*record, "foreground", creative.foreground, error) ||
        !ReadColor(*record, "accent", creative.accent, error)) {
        result.error = error;
        return result;
    }
    creative.title = std::move(*title);
    creative.text = std::move(*text);

    // The field may be absent, but when present it must be valid: null or an empty string refuses
    // the whole creative.
    if (const auto adapter = record->find("adapter"); adapter != record->end()) {
        if (!adapter->is_string() || !IsAdapterName(adapter->get_ref<const std::string&>())) {
            result.error = "adapter is not a class name";
            return result;
        }
        creative.adapter = adapter->get<std::string>();
    }
    // Without the field the creative keeps its initial value. Both limits are themselves allowed.
    if (record->contains("seconds")) {
        const int seconds = JsonRecord::GetInt(*record, "seconds", 0);
        if (seconds < MIN_VIDEO_SECONDS || seconds > MAX_VIDEO_SECONDS) {
            result.error = "seconds is not a whole number from " +
                           std::to_string(MIN_VIDEO_SECONDS) + " to " +
                           std::to_string(MAX_VIDEO_SECONDS);
            return result;
        }
        creative.seconds = seconds;
    }
    result.creative = std::move(creative);
    return result;
}

}  // namespace vorra::services::ads
