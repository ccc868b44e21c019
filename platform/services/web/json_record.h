#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vorra::services {

// Plain records from outside (service replies, remote documents): a JSON object read with
// bounds on its size and nesting, and typed fields read with a fallback. Nothing here throws;
// a field that is absent or of another type gives the caller's default.
class JsonRecord {
  public:
    static constexpr size_t DEFAULT_MAX_BYTES = 1024 * 1024;
    static constexpr int MAX_DEPTH = 64;

    // The object `text` holds, or nothing and the reason in `error`. Anything but an object
    // (an array, a number, garbage), a text over `maxBytes` and nesting deeper than MAX_DEPTH
    // are refused.
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string& error,
                                               size_t maxBytes = DEFAULT_MAX_BYTES);

    static std::string GetString(const nlohmann::json& record, std::string_view key,
                                 std::string fallback = {});
    static bool GetBool(const nlohmann::json& record, std::string_view key, bool fallback = false);
    // Whole numbers in the range of int only (3 and 3.0); 2.5 or 1e12 give the fallback.
    static int GetInt(const nlohmann::json& record, std::string_view key, int fallback = 0);
    // Any number.
    static double GetDouble(const nlohmann::json& record, std::string_view key,
                            double fallback = 0.0);
};

}  // namespace vorra::services
