/*
 * Parses untrusted JSON text into an object and reads typed fields from it without throwing on a
 * missing or mistyped one. Parse refuses text by size, then by nesting, then by syntax and finally
 * by top-level type, leaving a reason in `error`. The getters look fields up through Field and
 * return the caller's fallback whenever the value is absent, of another type or out of range.
 */
#include "platform/services/web/json_record.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace vorra::services {

namespace {

// The deepest nesting of arrays and objects outside strings, stopping once past `limit`, so a
// hostile "[[[[..." is refused before the parser builds it.
bool NestingWithin(std::string_view text, int limit) {
    // Brackets are counted, not matched: with a limit of 2, "[[[" is refused at the third, but
    // "[}" passes and is left to the parser.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets after it stay uncounted.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Null when the key is missing or `record` is no object, so getters may also be given a nested
// value of any type.
const nlohmann::json* Field(const nlohmann::json& record, std::string_view key) {
    if (!record.is_object()) {
        return nullptr;
    }
    auto found = record.find(key);
    return found == record.end() ? nullptr : &*found;
}

}  // namespace

std::optional<nlohmann::json> JsonRecord::Parse(std::string_view text, std::string& error,
                                                size_t maxBytes) {
    error.clear();
    if (text.size() > maxBytes) {
        error = "record larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    if (!NestingWithin(text, MAX_DEPTH)) {
        error = "record nested deeper than " + std::to_string(MAX_DEPTH) + " levels";
        return std::nullopt;
    }
    nlohmann::json parsed;
    try {
        // The final false makes a syntax error return a discarded value instead of throwing; the
        // catch remains for other exceptions, such as a failed allocation.
        parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    } catch (const std::exception& e) {
        error = std::string("record unreadable: ") + e.what();
        return std::nullopt;
    }
    if (parsed.is_discarded()) {
        error = "record is not valid JSON";
        return std::nullopt;
    }
    if (!parsed.is_object()) {
        error = "record is not a JSON object";
        return std::nullopt;
    }
    return parsed;
}

std::string JsonRecord::GetString(const nlohmann::json& record, std::string_view key,
                                  std::string fallback) {
    const nlohmann::json* field = Field(record, key);
    if (field == nullptr || !field->is_string()) {
        return fallback;
    }
    return field->get_ref<const std::string&>();
}

bool JsonRecord::GetBool(const nlohmann::json& record, std::string_view key, bool fallback) {
    const nlohmann::json* field = Field(record, key);
    if (field == nullptr || !field->is_boolean()) {
        return fallback;
    }
    return field->get<bool>();
}

int JsonRecord::GetInt(const nlohmann::json& record, std::string_view key, int fallback) {
    const nlohmann::json* field = Field(record, key);
    if (field == nullptr) {
        return fallback;
    }
    // Must be tested before is_number_integer, which is also true for unsigned values:
    // 18446744073709551615 read as int64 would become -1 and pass the range check.
    if (field->is_number_unsigned()) {
        const auto value = field->get<std::uint64_t>();
        return value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                   ? static_cast<int>(value)
                   : fallback;
    }
    if (field->is_number_integer()) {
        const auto value = field->get<std::int64_t>();
        return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()
                   ? static_cast<int>(value)
                   : fallback;
    }
    if (field->is_number_float()) {
        const double value = field->get<double>();
        // Accepts a whole number written as a float: 3.0 gives 3 and 1e3 gives 1000, while 3.5
        // gives the fallback. The range is checked before the cast because converting an
        // out-of-range double to int is undefined.
        const bool whole = std::isfinite(value) && std::trunc(value) == value;
        return whole && value >= std::numeric_limits<int>::min() &&
                       value <= std::numeric_limits<int>::max()
                   ? static_cast<int>(value)
                   : fallback;
    }
    return fallback;
}

double JsonRecord::GetDouble(const nlohmann::json& record, std::string_view key, double fallback) {
    const nlohmann::json* field = Field(record, key);
    // Integers count as numbers here, so 3 is returned as 3.0.
    if (field == nullptr || !field->is_number()) {
        return fallback;
    }
    const double value = field->get<double>();
    return std::isfinite(value) ? value : fallback;
}

}  // namespace vorra::services
