/*
 * Turns URL-encoded text back into plain bytes. ParseFormFields cuts a form at its separators
 * first and only then passes each name and value to PercentDecode, so an escaped "&" or "=" stays
 * data.
 */
#include "tools/vorra-services/http/url_coding.h"

namespace vorra::services::http {

namespace {

// Gives -1 for a character that is no hex digit, which PercentDecode tests before it combines two
// digits.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::string PercentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Both digits must lie within the text: "%41" has size 3, so 0 + 2 < 3 holds and gives 4 *
        // 16 + 1 = 65, 'A'; "%4" is copied unchanged.
        if (c == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += plusIsSpace && c == '+' ? ' ' : c;
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> ParseFormFields(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> fields;
    while (!text.empty()) {
        const std::size_t amp = text.find('&');
        const std::string_view part = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (part.empty()) {
            continue;
        }
        // Only the first "=" splits, so "a=b=c" gives "a" and "b=c".
        const std::size_t equals = part.find('=');
        if (equals == std::string_view::npos) {
            fields.emplace_back(PercentDecode(part, true), std::string());
        } else {
            fields.emplace_back(PercentDecode(part.substr(0, equals), true),
                                PercentDecode(part.substr(equals + 1), true));
        }
    }
    return fields;
}

}  // namespace vorra::services::http
