/*
 * Turns a float into text by letting to_chars find the shortest digits that round-trip, then
 * laying those digits out again according to their exponent. The special values leave early, so
 * the digit code sees only finite, nonzero numbers.
 */
#include "platform/engine/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace vorra::engine {

std::string FormatNumber(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    // Negative zero compares equal to 0, so only the sign bit can tell the two apart.
    if (value == 0) {
        return std::signbit(value) ? "-0" : "0";
    }
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    // text = [-]d[.ddd]e[+-]xx
    const size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits;
    for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
        if (c != '.') {
            digits.push_back(c);
        }
    }
    // atoi accepts the leading sign, so "-05" becomes -5.
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    std::string out = negative ? "-" : "";
    if (exponent < -4 || exponent >= 15) {
        // Appended in place rather than through temporaries, which also keeps GCC 12 from
        // misreporting overlapping copies at -O3.
        out += digits.front();
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        const int magnitude = std::abs(exponent);
        out += exponent < 0 ? "E-" : "E+";
        // Pads the exponent to at least two digits, as in "E-07".
        if (magnitude < 10) {
            out += '0';
        }
        out += std::to_string(magnitude);
    } else if (exponent < 0) {
        // For 0.00015 the digits are "15" and the exponent is -4, so three zeros go between the
        // point and the digits.
        out += "0.";
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
    } else if (static_cast<size_t>(exponent) + 1 >= digits.size()) {
        // For 1200 the digits are "12" and the exponent is 3, so two zeros are appended.
        out += digits;
        out.append(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
    } else {
        // For 12.5 the digits are "125" and the exponent is 1, so two of them precede the point.
        const size_t whole = static_cast<size_t>(exponent) + 1;
        out.append(digits, 0, whole);
        out += '.';
        out.append(digits, whole);
    }
    return out;
}

}  // namespace vorra::engine
