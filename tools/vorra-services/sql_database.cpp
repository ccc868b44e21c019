/*
 * Turns a column's text into a 64-bit integer only when all of it is one: "12abc", a NULL's "" and
 * overflow throw SqlError.
 */
#include "tools/vorra-services/sql_database.h"

#include <charconv>

namespace vorra::services {

std::int64_t SqlInteger(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        throw SqlError("expected a whole number from the database, not \"" + text + "\"");
    }
    return value;
}

}  // namespace vorra::services
