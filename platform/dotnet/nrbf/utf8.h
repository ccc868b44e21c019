#pragma once

#include <string_view>

namespace System::Nrbf {

// Whether the text is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace System::Nrbf
