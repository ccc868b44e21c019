#include "tools/vorra-services/report_fields.h"

#include <algorithm>
#include <charconv>

namespace vorra::services {

namespace {

// Leading zeros are harmless, but a score field has no business being longer than this.
constexpr std::size_t kMaxScoreLength = 32;

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsClientIdCharacter(char c) {
    return IsAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
           c == ',' || c == '-' || c == '_';
}

}  // namespace

bool IsValidClientId(std::string_view clientId) {
    return !clientId.empty() && clientId.size() <= kMaxClientIdLength &&
           std::all_of(clientId.begin(), clientId.end(), IsClientIdCharacter);
}

std::optional<std::int32_t> ParseScore(std::string_view text) {
    // from_chars alone would take "-1" and stop early at "12abc"; the digits are checked first.
    if (text.empty() || text.size() > kMaxScoreLength ||
        !std::all_of(text.begin(), text.end(), IsAsciiDigit)) {
        return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace vorra::services
