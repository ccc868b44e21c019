#include "platform/dotnet/base64.h"

#include <array>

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

[[noreturn]] void Refuse(const std::string& reason) {
    throw FormatException("not Base64 text: " + reason);
}

}  // namespace

std::string Convert::ToBase64String(std::span<const uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group =
            (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | uint32_t{bytes[i + 2]};
        text += kAlphabet[(group >> 18) & 0x3f];
        text += kAlphabet[(group >> 12) & 0x3f];
        text += kAlphabet[(group >> 6) & 0x3f];
        text += kAlphabet[group & 0x3f];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t group = uint32_t{bytes[i]} << 16;
        if (rest == 2) {
            group |= uint32_t{bytes[i + 1]} << 8;
        }
        text += kAlphabet[(group >> 18) & 0x3f];
        text += kAlphabet[(group >> 12) & 0x3f];
        text += rest == 2 ? kAlphabet[(group >> 6) & 0x3f] : '=';
        text += '=';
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
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool lastGroup = i + 4 == text.size();
        const size_t digits = lastGroup ? 4 - padding : 4;
        uint32_t group = 0;
        for (size_t k = 0; k < 4; k++) {
            uint32_t sextet = 0;
            if (k < digits) {
                const uint8_t value = kDecode[static_cast<uint8_t>(text[i + k])];
                if (value == kInvalid) {
                    Refuse("invalid character at position " + std::to_string(i + k));
                }
                sextet = value;
            }
            group = (group << 6) | sextet;
        }
        // Bits of the last digit that fall outside the decoded bytes must be zero, otherwise two
        // texts would decode to the same bytes.
        if ((digits == 2 && (group & 0xffff) != 0) || (digits == 3 && (group & 0xff) != 0)) {
            Refuse("non-zero bits after the last byte at position " + std::to_string(i));
        }
        bytes.push_back(static_cast<uint8_t>(group >> 16));
        if (digits >= 3) {
            bytes.push_back(static_cast<uint8_t>(group >> 8));
        }
        if (digits == 4) {
            bytes.push_back(static_cast<uint8_t>(group));
        }
    }
    return bytes;
}

}  // namespace System
