/*
 * Tests text for being blank, masks its middle and makes random strings. The first two decode
 * UTF-8 into code points, so they judge characters rather than bytes; the mask then works on
 * 16-bit units and returns to UTF-8 through AppendUtf8. Malformed input raises no error but
 * carries on as U+FFFD.
 */
#include "lib/core/string_extensions.h"

#include <algorithm>

#include "platform/dotnet/random.h"

namespace kiv::core {
namespace {

// Decodes UTF-8 into code points; a malformed byte reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        // Catches a stray continuation byte and a sequence cut off by the end of the text, so the
        // loop below cannot read past it.
        if (length == 0 || i + static_cast<size_t>(length) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits: 0x7F >> 2 is 0x1F for two bytes, then 0x0F for three
        // and 0x07 for four.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            valid = valid && (next >> 6) == 2;
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back(valid ? cp : 0xFFFD);
        // After a bad sequence only the lead byte is skipped and the rest is decoded afresh: the
        // bytes E2 41 42 give U+FFFD, "A" and "B".
        i += valid ? static_cast<size_t>(length) : 1;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// White space as the platform's trimming knows it.
bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

}  // namespace

// Also true for text of nothing but white space; all_of holds for an empty range, and a malformed
// byte counts as not blank.
bool StringExtensions::IsNullOrEmpty(std::string_view s) {
    const std::u32string points = DecodeUtf8(s);
    return std::all_of(points.begin(), points.end(), IsWhiteSpace);
}

std::string StringExtensions::Obfuscate(std::string_view s, int plainFirst, int plainLast) {
    // Work in 16-bit units: a character beyond the basic plane counts as two.
    std::u16string units;
    for (const char32_t cp : DecodeUtf8(s)) {
        if (cp >= 0x10000) {
            // U+1F600 becomes D83D DE00, so masking it whole leaves two asterisks.
            units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
    }
    const int n = static_cast<int>(units.size());
    // Clamping keeps the indices inside the text for negative or oversized counts. With 2 and 3,
    // "1234567890" becomes "12*****890"; when the plain ends meet or overlap, nothing is masked.
    const int first = std::clamp(plainFirst, 0, n);
    const int last = std::clamp(plainLast, 0, n);
    for (int p = first; p < n - last; ++p) {
        units[static_cast<size_t>(p)] = u'*';
    }
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        const bool high = u >= 0xD800 && u <= 0xDBFF;
        const bool low = u >= 0xDC00 && u <= 0xDFFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                (static_cast<char32_t>(units[i + 1]) - 0xDC00));
            // Skips the low half, which was written together with the high one.
            ++i;
        } else {
            // Half a pair, left over where the mask cut a character in two.
            AppendUtf8(out, high || low ? 0xFFFD : u);
        }
    }
    return out;
}

// Every call creates its own generator; a zero or negative length gives an empty string.
std::string StringExtensions::RandomString(int length) {
    System::Random rnd;
    std::string out;
    for (int i = 0; i < length; ++i) {
        out.push_back(
            ALPHA_CHARS[static_cast<size_t>(rnd.Next(static_cast<int32_t>(ALPHA_CHARS.size())))]);
    }
    return out;
}

}  // namespace kiv::core
