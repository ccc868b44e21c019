#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace System {

// Text that does not have the expected form (here: text that is not strict Base64).
class FormatException : public std::runtime_error {
  public:
    explicit FormatException(const std::string& message) : std::runtime_error(message) {}
};

// Base64 as the stored game uses it: the standard alphabet, "=" padding to a multiple of four
// characters and no line breaks. The decoder accepts exactly that form and nothing else (no
// white space, no missing padding, no bits left over in the last character), so one byte
// sequence has one text and damaged text is refused rather than half read.
class Convert {
  public:
    static std::string ToBase64String(std::span<const uint8_t> bytes);
    static std::vector<uint8_t> FromBase64String(std::string_view text);
};

}  // namespace System
