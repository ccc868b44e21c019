#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorra::services::http {

// Decodes "%XX" escapes; with `plusIsSpace` (form fields) also "+" as a blank. A "%" that is
// not followed by two hexadecimal digits stays as it is.
std::string PercentDecode(std::string_view text, bool plusIsSpace);

// The fields of an application/x-www-form-urlencoded text in their order, names and values
// decoded; a field without "=" has an empty value, empty parts between "&" are skipped.
std::vector<std::pair<std::string, std::string>> ParseFormFields(std::string_view text);

}  // namespace vorra::services::http
