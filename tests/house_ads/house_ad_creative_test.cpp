/*
 * Feeds bodies, colours, unit ids and replies as plain values to the ad code's parsing functions
 * and checks what comes back, with no engine and no server running. A body becomes either a
 * creative or an error through ParseAdCreative, and ReadAdReply puts the HTTP status in front of
 * that. AdPalette::Of then turns a creative's colours into the ones the card is drawn in. Most
 * tests walk a table of cases, and many sizes in them are built from the constants of the headers,
 * so that changing a limit moves its cases along.
 */
#include "platform/services/ads/house_ad_creative.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/ads/ad_look.h"
#include "platform/services/ads/house_ad_loader.h"
#include "tests/house_ads/ad_test_support.h"

namespace vorra::services::ads {
namespace {

// The count is in pieces, not in bytes: Repeat("Ж", 3) is three characters and six bytes, and the
// limit cases rest on that difference.
std::string Repeat(const std::string& piece, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

// Takes the title as raw JSON, so the caller brings the quotes or braces, and the same helper
// serves a bare text and an object of languages.
std::string WithTitle(const std::string& titleJson) {
    return R"({"title": )" + titleJson + "}";
}

TEST(HouseAdCreative, ReadsTheServedFormat) {
    const CreativeParse parse = ParseAdCreative(vorra::test::CreativeJson(42));
    // ASSERT and not EXPECT, as the next line dereferences the optional.
    ASSERT_TRUE(parse.creative) << parse.error;
    const AdCreative& creative = *parse.creative;
    EXPECT_EQ(creative.title.In("de"), "Ein Joker für dich");
    EXPECT_EQ(creative.title.In("en"), "A joker for you");
    // A language the creative lacks falls back to English.
    EXPECT_EQ(creative.text.In("ru"), "Watch to the end and a joker is yours.");
    // The outer parentheses keep the preprocessor from splitting the braces at their commas into
    // further macro arguments.
    EXPECT_EQ(creative.background, (AdColor{0x0f, 0x4a, 0x2c}));
    EXPECT_EQ(creative.foreground, (AdColor{0xf2, 0xf0, 0xe8}));
    EXPECT_EQ(creative.accent, (AdColor{0xe8, 0xb8, 0x4a}));
    EXPECT_EQ(creative.adapter, "TestMediationAdapter");
    EXPECT_EQ(creative.seconds, 42);
}

TEST(HouseAdCreative, OnlyTheTitleIsRequired) {
    // The unknown key "future" is passed over, so a creative with fields this parser does not know
    // still loads.
    const CreativeParse parse = ParseAdCreative(R"({"title": "Plain", "future": [1, 2]})");
    ASSERT_TRUE(parse.creative) << parse.error;
    // A title given as a bare text answers for a language it does not name.
    EXPECT_EQ(parse.creative->title.In("fr"), "Plain");
    EXPECT_EQ(parse.creative->text.In("fr"), "");
    // An absent colour stays unset, where adapter and seconds take their defaults.
    EXPECT_FALSE(parse.creative->background);
    EXPECT_EQ(parse.creative->adapter, DEFAULT_ADAPTER);
    EXPECT_EQ(parse.creative->seconds, DEFAULT_VIDEO_SECONDS);
}

TEST(HouseAdCreative, TextsAreLimitedInCharactersNotBytes) {
    struct Case {
        std::string body;
        bool valid;
    };
    // The cases come in pairs, at the limit and one character past it. A full title of "Ж" takes
    // twice as many bytes as the limit has characters, so a count in bytes would refuse the third
    // case.
    const std::vector<Case> cases = {
        {WithTitle('"' + Repeat("a", MAX_TITLE_CHARACTERS) + '"'), true},
        {WithTitle('"' + Repeat("a", MAX_TITLE_CHARACTERS + 1) + '"'), false},
        // Two bytes each.
        {WithTitle('"' + Repeat("Ж", MAX_TITLE_CHARACTERS) + '"'), true},
        {WithTitle(R"({"en": "ok", "ru": ")" + Repeat("Ж", MAX_TITLE_CHARACTERS + 1) + "\"}"),
         false},
        {R"({"title": "t", "text": ")" + Repeat("é", MAX_TEXT_CHARACTERS) + "\"}", true},
        {R"({"title": "t", "text": ")" + Repeat("é", MAX_TEXT_CHARACTERS + 1) + "\"}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 40));
        const CreativeParse parse = ParseAdCreative(c.body);
        EXPECT_EQ(parse.creative.has_value(), c.valid) << parse.error;
        // A parse gives a creative or an error, not both and not neither.
        EXPECT_EQ(parse.error.empty(), c.valid);
    }
}

TEST(HouseAdCreative, RefusesWhatIsNotACreative) {
    struct Case {
        std::string body;
        std::string reason;  // a part of the error
    };
    const std::vector<Case> cases = {
        {"", "not valid JSON"},
        {"\x89PNG\r\n\x1a\n garbage", "not valid JSON"},
        {"[1, 2]", "not a JSON object"},
        {R"("title")", "not a JSON object"},
        {"{}", "no title"},
        {R"({"title": ""})", "title is empty"},
        {R"({"title": "  "})", "title is empty"},
        {R"({"title": 7})", "neither a text nor texts"},
        {R"({"title": {"de": "Nur Deutsch"}})", "no English"},
        {R"({"title": {"en": "ok", "de": 3}})", "\"de\" is not a text"},
        {R"({"title": {"en": "ok", "../x": "y"}})", "not a language code"},
        {R"({"title": "line\nbreak"})", "control characters"},
        {R"({"title": "t", "text": "tab\there"})", "control characters"},
        {R"({"title": "t", "text": "bell\u0007"})", "control characters"},
        {R"({"title": "t", "text": "next\u0085line"})", "control characters"},
        {R"({"title": "t", "background": "red"})", "background is not a colour"},
        {R"({"title": "t", "foreground": "#12345"})", "foreground is not a colour"},
        {R"({"title": "t", "accent": "#12345G"})", "accent is not a colour"},
        {R"({"title": "t", "accent": 16711680})", "accent is not a colour"},
        {R"({"title": "t", "adapter": ""})", "adapter is not a class name"},
        {R"({"title": "t", "adapter": "a b"})", "adapter is not a class name"},
        {R"({"title": "t", "adapter": "com..Adapter"})", "adapter is not a class name"},
        {R"({"title": "t", "adapter": ")" + Repeat("a", MAX_ADAPTER_LENGTH + 1) + "\"}",
         "adapter is not a class name"},
        {R"({"title": "t", "seconds": 0})", "seconds"},
        {R"({"title": "t", "seconds": 121})", "seconds"},
        {R"({"title": "t", "seconds": 2.5})", "seconds"},
        {R"({"title": "t", "seconds": "15"})", "seconds"},
        {R"({"title": "t", "pad": ")" + std::string(MAX_CREATIVE_BYTES, 'x') + "\"}",
         "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 60));
        const CreativeParse parse = ParseAdCreative(c.body);
        EXPECT_FALSE(parse.creative);
        EXPECT_NE(parse.error.find(c.reason), std::string::npos) << parse.error;
    }
}

TEST(HouseAdCreative, ColoursAreWrittenAsSixHexDigits) {
    struct Case {
        const char* text;
        std::optional<AdColor> color;
    };
    // "#0a1B2c" is 0x0a, 0x1b, 0x2c, so 10, 27, 44. "#0x1B2c" has the right length, but x is no
    // hex digit; a general number parser could take the 0x for a prefix.
    const std::vector<Case> cases = {
        {"#000000", AdColor{0, 0, 0}},    {"#FFffFf", AdColor{255, 255, 255}},
        {"#0a1B2c", AdColor{10, 27, 44}}, {"0a1B2c", std::nullopt},
        {"#0a1B2", std::nullopt},         {"#0a1B2c0", std::nullopt},
        {"#0x1B2c", std::nullopt},        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseAdColor(c.text), c.color);
    }
}

// Whatever colours a creative names, its texts stay readable on its card.
TEST(HouseAdLook, TextAlwaysReadsOnTheCard) {
    // Each colour meets each as background and foreground, 64 pairs, among them the eight where
    // text and card are the same. Mid grey leaves the least room: by the WCAG formula white
    // reaches about 3.9 on it, black about 5.3.
    const std::vector<std::string> colours = {"#000000", "#FFFFFF", "#808080", "#0F4A2C",
                                              "#E8B84A", "#FF0000", "#1A1A1A", "#F2F0E8"};
    for (const std::string& background : colours) {
        for (const std::string& foreground : colours) {
            SCOPED_TRACE(background + " " + foreground);
            AdCreative creative;
            creative.background = ParseAdColor(background);
            creative.foreground = ParseAdColor(foreground);
            // The worst accent there is: the very colour of the card, a contrast of 1.
            creative.accent = creative.background;
            const AdPalette palette = AdPalette::Of(creative);
            // 4.5 is the WCAG AA ratio for normal text. The card is held to it at both of its
            // background colours.
            EXPECT_GE(ContrastRatio(palette.foreground, palette.background), 4.5f);
            EXPECT_GE(ContrastRatio(palette.foreground, palette.backgroundBottom), 4.5f);
            EXPECT_GE(ContrastRatio(palette.onAccent, palette.accent), 4.5f);
            // An accent that would vanish into the card is replaced.
            EXPECT_GT(ContrastRatio(palette.accent, palette.background), 1.5f);
        }
    }
    // A readable choice of the creative is kept.
    AdCreative readable;
    readable.background = AdColor{0x0f, 0x4a, 0x2c};
    readable.foreground = AdColor{0xf2, 0xf0, 0xe8};
    const AdPalette palette = AdPalette::Of(readable);
    // These two stand at about 9 to 1, so nothing needs correcting and the foreground must come
    // back unchanged.
    EXPECT_EQ(palette.foreground, vorra::engine::Color::Rgb(0xf2, 0xf0, 0xe8));
}

TEST(HouseAdUnit, OnlyPlainUnitIdsMakeAnAddress) {
    struct Case {
        std::string id;
        std::optional<std::string> path;
    };
    // The id becomes part of a path, so a slash, dot, percent sign, question mark or hash would
    // change which address is asked. The explicit length 3 keeps the NUL in "a\0b"; without it the
    // string would end at "a", a valid id.
    const std::vector<Case> cases = {
        {"house-interstitial_1", "/ads/house-interstitial_1.json"},
        {std::string(MAX_AD_UNIT_ID_LENGTH, 'a'),
         "/ads/" + std::string(MAX_AD_UNIT_ID_LENGTH, 'a') + ".json"},
        {std::string(MAX_AD_UNIT_ID_LENGTH + 1, 'a'), std::nullopt},
        {"", std::nullopt},
        {"a/b", std::nullopt},
        {"../rank", std::nullopt},
        {"..", std::nullopt},
        {"unit.json", std::nullopt},
        {"a b", std::nullopt},
        {"a%2Fb", std::nullopt},
        {"a?b=c", std::nullopt},
        {"a#b", std::nullopt},
        {"a\\b", std::nullopt},
        {"ünit", std::nullopt},
        {std::string("a\0b", 3), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::optional<std::string> url = CreativeUrl("http://127.0.0.1:1", c.id, {});
        // The check and the address builder must agree on each id, or one would let through what
        // the other refuses.
        EXPECT_EQ(IsAdUnitId(c.id), c.path.has_value());
        ASSERT_EQ(url.has_value(), c.path.has_value());
        if (url) {
            EXPECT_EQ(*url, "http://127.0.0.1:1" + *c.path);
        }
    }
}

TEST(HouseAdUnit, TestDevicesRideAlongAsQueryFields) {
    AdRequest request;
    // The middle id is dropped without failing the address, and the other two keep their order.
    request.testDevices = {"device-1", "bad/device", "device_2"};
    EXPECT_EQ(CreativeUrl("https://ads.example", "unit", request),
              "https://ads.example/ads/unit.json?test_device=device-1&test_device=device_2");
    // Five more than allowed: the surplus is cut off and the address is still made.
    request.testDevices.assign(MAX_TEST_DEVICES + 5, "d");
    const std::string url = *CreativeUrl("https://ads.example", "unit", request);
    size_t fields = 0;
    for (size_t at = url.find("test_device="); at != std::string::npos;
         at = url.find("test_device=", at + 1)) {
        ++fields;
    }
    EXPECT_EQ(fields, MAX_TEST_DEVICES);
}

TEST(HouseAdReply, EachReplyEndsInACreativeOrAMessage) {
    struct Case {
        const char* name;
        WebResponse reply;
        std::string message;  // empty: a creative
    };
    // The 500 carries a valid creative and fails all the same, so the status decides before the
    // body is read. Status 0 stands for a request that got no reply, and its transport error is
    // passed on word for word.
    const std::vector<Case> cases = {
        {"fill", {200, vorra::test::CreativeJson(), ""}, ""},
        {"no content", {204, "", ""}, "No fill"},
        {"not found", {404, "not found", ""}, "No fill"},
        {"server error", {500, vorra::test::CreativeJson(), ""}, "HTTP status 500"},
        {"redirect not followed", {302, "", ""}, "HTTP status 302"},
        {"garbage", {200, "\xff\xfe{", ""}, "not an advertisement: record is not valid JSON"},
        {"network", {0, "", "Connection refused"}, "Connection refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AdLoadOutcome outcome = ReadAdReply(c.reply);
        EXPECT_EQ(outcome.creative.has_value(), c.message.empty());
        EXPECT_EQ(outcome.error, c.message);
    }
}

}  // namespace
}  // namespace vorra::services::ads
