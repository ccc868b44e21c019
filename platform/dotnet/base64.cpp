#include "platform/dotnet/base64.h"

#include <array>
#include <cstring>

namespace System {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kInvalid = 0xff;

constexpr std::array<uint8_t, 256> MakeDecodeTable() {
    std::array<uint8_t, 256> table{};
    table.fill(kInvalid);
    for (size_t i = 0; i < kAlphabet.size(); i++) {
        table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
    }
    return table;
}

constexpr std::array<uint8_t, 256> kDecode = MakeDecodeTable();

// The two digits of every 12 bits, so that a group of three bytes is two look-ups.
constexpr std::array<std::array<char, 2>, 4096> kDigitPairs = [] {
    std::array<std::array<char, 2>, 4096> pairs{};
    for (size_t i = 0; i < pairs.size(); i++) {
        pairs[i] = {kAlphabet[i >> 6], kAlphabet[i & 0x3f]};
    }
    return pairs;
}();

[[noreturn]] void Refuse(const std::string& reason) {
    throw FormatException("not Base64 text: " + reason);
}

}  // namespace

std::string Convert::ToBase64String(std::span<const uint8_t> bytes) {
    // Sized once and filled through a pointer: appending a character at a time checks the
    // capacity for every one.
    std::string text((bytes.size() + 2) / 3 * 4, '\0');
    char* out = text.data();
    const uint8_t* in = bytes.data();
    const uint8_t* const whole = in + bytes.size() / 3 * 3;
    for (; in != whole; in += 3, out += 4) {
        const uint32_t group = (uint32_t{in[0]} << 16) | (uint32_t{in[1]} << 8) | uint32_t{in[2]};
        std::memcpy(out, kDigitPairs[group >> 12].data(), 2);
        std::memcpy(out + 2, kDigitPairs[group & 0xfff].data(), 2);
    }
    const size_t rest = bytes.size() % 3;
    if (rest > 0) {
        uint32_t group = uint32_t{in[0]} << 16;
        if (rest == 2) {
            group |= uint32_t{in[1]} << 8;
        }
        out[0] = kAlphabet[group >> 18];
        out[1] = kAlphabet[(group >> 12) & 0x3f];
        out[2] = rest == 2 ? kAlphabet[(group >> 6) & 0x3f] : '=';
        out[3] = '=';
    }
    return text;
}

std::vector<uint8_t> Convert::FromBase64String(std::string_view text) {
    if (text.size() % 4 != 0) {
        Refuse("the length " + std::to_string(text.size()) + " is not a multiple of 4");
    }
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    }
    std::vector<uint8_t> bytes(text.size() / 4 * 3 - padding);
    uint8_t* out = bytes.data();
    const auto digit = [&](size_t at) -> uint32_t {
        const uint8_t value = kDecode[static_cast<uint8_t>(text[at])];
        if (value == kInvalid) {
            Refuse("invalid character at position " + std::to_string(at));
        }
        return value;
    };
    // Every group but the last has four digits and gives three bytes.
    const size_t full = text.empty() ? 0 : text.size() - 4;
    for (size_t i = 0; i < full; i += 4, out += 3) {
        const uint8_t* at = reinterpret_cast<const uint8_t*>(text.data() + i);
        const uint32_t a = kDecode[at[0]];
        const uint32_t b = kDecode[at[1]];
        const uint32_t c = kDecode[at[2]];
        const uint32_t d = kDecode[at[3]];
        if (((a | b | c | d) & 0xc0) != 0) {  // an invalid character: find the first
            for (size_t k = 0; k < 4; k++) {
                digit(i + k);
            }
        }
        const uint32_t group = (a << 18) | (b << 12) | (c << 6) | d;
        out[0] = static_cast<uint8_t>(group >> 16);
        out[1] = static_cast<uint8_t>(group >> 8);
        out[2] = static_cast<uint8_t>(group);
    }
    if (text.empty()) {
        return bytes;
    }
    const size_t i = full;
    const size_t digits = 4 - padding;
    uint32_t group = 0;
    for (size_t k = 0; k < 4; k++) {
        group = (group << 6) | (k < digits ? digit(i + k) : 0);
    }
    // Bits of the last digit that fall outside the decoded bytes must be zero, otherwise two
    // texts would decode to the same bytes.
    if ((digits == 2 && (group & 0xffff) != 0) || (digits == 3 && (group & 0xff) != 0)) {
        Refuse("non-zero bits after the last byte at position " + std::to_string(i));
    }
    out[0] = static_cast<uint8_t>(group >> 16);
    if (digits >= 3) {
        out[1] = static_cast<uint8_t>(group >> 8);
    }
    if (digits == 4) {
        out[2] = static_cast<uint8_t>(group);
    }
    return bytes;
}

}  // namespace System
