/*
 * Checks the Base64 conversion in both directions: fixed pairs of bytes and text, round trips over
 * a growing buffer, and malformed texts that must throw FormatException instead of being decoded.
 */
#include "platform/dotnet/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using System::Convert;

std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Base64, EncodesWithTheStandardAlphabetAndPadding) {
    struct Case {
        std::string_view bytes;
        std::string_view text;
    };
    // The last pair splits into the six-bit groups 62, 63, 62, 63, so it reaches both + and /.
    const Case cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                          {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xfb\xff\xbf", "+/+/"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(Convert::ToBase64String(Bytes(c.bytes)), c.text);
        EXPECT_EQ(Convert::FromBase64String(c.text), Bytes(c.bytes));
    }
}

TEST(Base64, RoundTripsEveryByteValueAndLength) {
    std::vector<uint8_t> bytes;
    for (int length = 0; length < 300; length++) {
        EXPECT_EQ(Convert::FromBase64String(Convert::ToBase64String(bytes)), bytes);
        // 37 is odd, so 256 steps in a row give 256 different bytes modulo 256.
        bytes.push_back(static_cast<uint8_t>(length * 37 + 11));
    }
}

TEST(Base64, RefusesAnythingButTheStrictForm) {
    // Zh== has the right shape, but its second symbol is 33 where the byte f gives g, 32: the four
    // bits that padding leaves unused are not zero. Zm9= fails in the same way with two unused
    // bits.
    for (const std::string_view text :
         {"Zg", "Zg=", "Zm9", "Zg==\n", " Zg==", "Zm 9v", "Zm9v\r\n", "Z===", "====", "Zg=a",
          "Zh==", "Zm9=", "Zm-v", "Zm_v", "Zm9v!AAA", "this is not Base64 text!"}) {
        SCOPED_TRACE(std::string(text));
        EXPECT_THROW(Convert::FromBase64String(text), System::FormatException);
    }
}

}  // namespace
