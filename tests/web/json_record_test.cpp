/*
 * Checks how JSON text becomes a record and how fields are read back from it. The parsing tests
 * hand JsonRecord::Parse good and bad text and look at the optional result together with the error
 * string. The field test parses one record and asks the typed getters for present, mistyped and
 * absent fields. The tests share no state, so their order does not matter.
 */
#include "platform/services/web/json_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorra::services {
namespace {

TEST(JsonRecordParse, RefusesAnythingButABoundedObject) {
    struct Case {
        std::string name;
        std::string text;
        std::string error;  // empty: accepted
    };
    // Depth counts the outer object too: one brace and 64 brackets make 65 levels, one past the
    // limit. The row of 100 brackets is no object either, yet the depth message is the one
    // expected. Brackets inside a string add nothing, and the escaped quote between them must not
    // end the string early.
    const std::vector<Case> cases = {
        {"object", R"({"exitApp": true, "androidIdentifier": "x"})", ""},
        {"empty object", "{}", ""},
        {"white space around", " \n{ } \t", ""},
        {"array", "[1, 2]", "not a JSON object"},
        {"number", "42", "not a JSON object"},
        {"string", "\"text\"", "not a JSON object"},
        {"empty", "", "not valid JSON"},
        {"html error page", "<html><body>500</body></html>", "not valid JSON"},
        {"cut off", R"({"a": [1, 2)", "not valid JSON"},
        {"trailing bytes", "{} {}", "not valid JSON"},
        {"binary", std::string("\0\xff{", 3), "not valid JSON"},
        {"invalid UTF-8 in a string", "{\"a\": \"\xc3\x28\"}", "not valid JSON"},
        {"too deep", std::string(100, '[') + std::string(100, ']'), "nested deeper than 64"},
        {"deep inside an object", "{\"a\":" + std::string(64, '[') + std::string(64, ']') + "}",
         "nested deeper than 64"},
        {"brackets inside strings do not nest",
         "{\"a\": \"" + std::string(200, '[') + "\\\"" + std::string(200, '{') + "\"}", ""},
        {"too large", "{\"a\": \"" + std::string(2 * 1024 * 1024, 'x') + "\"}",
         "larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts out non-empty so that a successful parse is seen to clear an earlier message.
        std::string error = "stale";
        const auto record = JsonRecord::Parse(c.text, error);
        EXPECT_EQ(record.has_value(), c.error.empty());
        if (c.error.empty()) {
            EXPECT_TRUE(error.empty()) << error;
            ASSERT_TRUE(record.has_value());
            EXPECT_TRUE(record->is_object());
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

TEST(JsonRecordParse, TheSizeBoundIsTheCallers) {
    std::string error;
    // The text is 8 bytes long, so a bound of 7 refuses it and a bound of 8 takes it: the limit
    // itself is still allowed.
    EXPECT_FALSE(JsonRecord::Parse(R"({"a": 1})", error, 7).has_value());
    EXPECT_EQ(error, "record larger than 7 bytes");
    EXPECT_TRUE(JsonRecord::Parse(R"({"a": 1})", error, 8).has_value());
}

TEST(JsonRecordFields, ReadTheirOwnTypeAndFallBackOtherwise) {
    std::string error;
    const auto parsed = JsonRecord::Parse(R"({
        "text": "Vorra", "empty": "", "yes": true, "no": false, "int": -42, "whole": 3.0,
        "half": 2.5, "huge": 1e12, "big": 4294967296, "max": 2147483647, "min": -2147483648,
        "over": 2147483648, "null": null, "list": [1], "nested": {"text": "inner"},
        "numberText": "7"
    })",
                                          error);
    ASSERT_TRUE(parsed.has_value()) << error;
    const nlohmann::json& r = *parsed;

    EXPECT_EQ(JsonRecord::GetString(r, "text"), "Vorra");
    // An empty string is a value of the right type, so it wins over the fallback.
    EXPECT_EQ(JsonRecord::GetString(r, "empty", "fallback"), "");
    EXPECT_EQ(JsonRecord::GetString(r, "absent", "fallback"), "fallback");
    EXPECT_EQ(JsonRecord::GetString(r, "int", "fallback"), "fallback");
    EXPECT_EQ(JsonRecord::GetString(r, "null", "fallback"), "fallback");
    EXPECT_EQ(JsonRecord::GetString(r, "nested", "fallback"), "fallback");

    EXPECT_TRUE(JsonRecord::GetBool(r, "yes"));
    // The fallback is the opposite of the stored value, which shows that the stored one is
    // returned.
    EXPECT_FALSE(JsonRecord::GetBool(r, "no", true));
    EXPECT_TRUE(JsonRecord::GetBool(r, "int", true));
    EXPECT_TRUE(JsonRecord::GetBool(r, "text", true));
    EXPECT_FALSE(JsonRecord::GetBool(r, "absent"));

    struct IntCase {
        const char* key;
        int expected;
    };
    // 99 marks a fallback. A number without a fraction counts as an int (3.0 gives 3), while 2.5
    // does not. 2147483648 is one past the largest int and must fall back instead of wrapping.
    for (const IntCase c : {IntCase{"int", -42}, IntCase{"whole", 3}, IntCase{"half", 99},
                            IntCase{"huge", 99}, IntCase{"big", 99}, IntCase{"max", 2147483647},
                            IntCase{"min", -2147483647 - 1}, IntCase{"over", 99},
                            IntCase{"numberText", 99}, IntCase{"yes", 99}, IntCase{"absent", 99}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(JsonRecord::GetInt(r, c.key, 99), c.expected);
    }

    EXPECT_DOUBLE_EQ(JsonRecord::GetDouble(r, "half"), 2.5);
    EXPECT_DOUBLE_EQ(JsonRecord::GetDouble(r, "int"), -42.0);
    // The same field falls back in GetInt, being too big for an int, but a double holds it
    // exactly.
    EXPECT_DOUBLE_EQ(JsonRecord::GetDouble(r, "big"), 4294967296.0);
    EXPECT_DOUBLE_EQ(JsonRecord::GetDouble(r, "text", 1.5), 1.5);
    EXPECT_DOUBLE_EQ(JsonRecord::GetDouble(r, "absent", 1.5), 1.5);

    // A field of something that is not an object is absent, not a crash.
    EXPECT_EQ(JsonRecord::GetString(r["list"], "text", "fallback"), "fallback");
    EXPECT_EQ(JsonRecord::GetInt(nlohmann::json(), "int", 5), 5);
}

}  // namespace
}  // namespace vorra::services
