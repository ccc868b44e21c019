#pragma once

#include <string>
#include <string_view>

namespace kiv::core {

// Text helpers: emptiness that ignores white space, masking for log lines that must not show a
// whole id, and random letter strings.
class StringExtensions {
  public:
    static constexpr std::string_view ALPHA_CHARS =
        "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM";

    // True when `s` is absent or has nothing but white space.
    static bool IsNullOrEmpty(const std::string* s) { return s == nullptr || IsNullOrEmpty(*s); }
    static bool IsNullOrEmpty(std::string_view s);
    // Every 16-bit text unit from plainFirst up to (not including) the last plainLast becomes
    // "*"; the result has as many units as `s`.
    static std::string Obfuscate(std::string_view s, int plainFirst, int plainLast);
    // `length` letters of ALPHA_CHARS, from a time-seeded generator made for this call.
    static std::string RandomString(int length);
};

}  // namespace kiv::core
