/*
 * Checks text layout, the ladder of rendering sizes and the LRU cache. A TextLayouter gets a fake
 * font and a ScreenText, and the lines, sizes and truncation it returns are compared with numbers
 * that can be worked out by hand; LineRect then places such lines on screen. The fake font's call
 * counter shows whether a layout was measured anew or came from the cache. The LRU cache is filled
 * with values that count their live instances, so that leaked entries show up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/font_metrics.h"
#include "platform/engine/lru_cache.h"
#include "platform/engine/text_layout.h"

namespace {

using namespace vorra::engine;

// A monospaced font: lines are as high as the point size, every character half as wide. It
// counts the measurements, so that tests can see what the layout cache saves.
class MonoMetrics final : public FontMetrics {
  public:
    int widthCalls = 0;
    int LineHeight(FontFace, int pointSize) override { return pointSize; }
    // Counts characters, not bytes: UTF-8 continuation bytes start with the bits 10 and are
    // skipped, so the two-byte ж and the three-byte … count as one each. Halves round away from
    // zero, so nine characters at 9 points, 40.5, measure 41.
    int Width(FontFace, int pointSize, std::string_view text) override {
        ++widthCalls;
        int characters = 0;
        for (const char c : text) {
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        }
        return static_cast<int>(std::lround(characters * pointSize * 0.5));
    }
};

std::vector<std::string> Lines(const TextLayout& layout) {
    std::vector<std::string> lines;
    for (const TextLine& line : layout.lines) {
        lines.push_back(line.text);
    }
    return lines;
}

// One text with its limits and the layout expected of it. A wrapWidth or boxHeight of 0 means no
// limit in that direction.
struct LayoutCase {
    const char* name;
    const char* text;
    TextOverflow overflow;
    float wrapWidth;
    float boxHeight;
    std::vector<std::string> lines;
    float pixelHeight;  // the size the text ends up at
    bool truncated;
};

// 10-pixel lines, so characters are 5 pixels wide.
TEST(TextLayoutTest, WrapsFitsAndCutsAsTheOverflowSays) {
    // Many limits sit right at a boundary. When fitting onto one line, nine characters measure 36
    // at 8 points but 41 at 9, past the 40 allowed; three lines need 18 at 6 points but 21 at 7,
    // past 20. With the ellipsis, 40 pixels hold eight characters, the sign included, and a
    // 25-pixel box holds two 10-pixel lines.
    const LayoutCase cases[] = {
        {"one line without a box",
         "aaa bbb ccc",
         TextOverflow::Wrap,
         0,
         0,
         {"aaa bbb ccc"},
         10,
         false},
        {"line breaks are kept",
         "one\n\ntwo",
         TextOverflow::Wrap,
         0,
         0,
         {"one", "", "two"},
         10,
         false},
        {"wraps by words", "aaa bbb ccc", TextOverflow::Wrap, 40, 0, {"aaa bbb", "ccc"}, 10, false},
        {"a word that exactly fits",
         "aaaaaaaa b",
         TextOverflow::Wrap,
         40,
         0,
         {"aaaaaaaa", "b"},
         10,
         false},
        {"breaks a word longer than a line",
         "a abcdefghij b",
         TextOverflow::Wrap,
         20,
         0,
         {"a", "abcd", "efgh", "ij b"},
         10,
         false},
        {"breaks between characters, not bytes",
         "жжжжжж",
         TextOverflow::Wrap,
         20,
         0,
         {"жжжж", "жж"},
         10,
         false},
        {"wrap draws every line past the box",
         "aaa bbb ccc",
         TextOverflow::Wrap,
         20,
         10,
         {"aaa", "bbb", "ccc"},
         10,
         false},
        {"fit keeps a text that fits", "aaa", TextOverflow::Fit, 40, 10, {"aaa"}, 10, false},
        {"fit shrinks onto one line",
         "aaaa bbbb",
         TextOverflow::Fit,
         40,
         10,
         {"aaaa bbbb"},
         8,
         false},
        {"fit shrinks until the longest word fits",
         "abcdefghij",
         TextOverflow::Fit,
         20,
         0,
         {"abcdefghij"},
         4,
         false},
        {"fit shrinks lines into the height",
         "a\nb\nc",
         TextOverflow::Fit,
         0,
         20,
         {"a", "b", "c"},
         6,
         false},
        {"fit wraps when that fits at full size",
         "aa bb",
         TextOverflow::Fit,
         15,
         20,
         {"aa", "bb"},
         10,
         false},
        {"ellipsis cuts one line by characters",
         "hello world",
         TextOverflow::Ellipsis,
         40,
         0,
         {"hello w…"},
         10,
         true},
        {"ellipsis drops the space before it",
         "hello world",
         TextOverflow::Ellipsis,
         35,
         0,
         {"hello…"},
         10,
         true},
        {"ellipsis fills the last line of the box",
         "aaa bbb ccc ddd eee",
         TextOverflow::Ellipsis,
         40,
         25,
         {"aaa bbb", "ccc ddd…"},
         10,
         true},
        {"ellipsis leaves a text that fits",
         "aaa bbb",
         TextOverflow::Ellipsis,
         40,
         25,
         {"aaa bbb"},
         10,
         false},
        {"ellipsis without a width cuts lines",
         "one\ntwo\nthree",
         TextOverflow::Ellipsis,
         0,
         20,
         {"one", "two…"},
         10,
         true},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new layouter for each case, so no result comes from the cache of an earlier one.
        TextLayouter layouter(std::make_shared<MonoMetrics>());
        ScreenText text;
        text.text = c.text;
        text.pixelHeight = 10;
        text.wrapWidth = c.wrapWidth;
        text.boxHeight = c.boxHeight;
        text.overflow = c.overflow;
        const TextLayout& layout = layouter.Layout(text);
        EXPECT_EQ(Lines(layout), c.lines);
        EXPECT_FLOAT_EQ(layout.pixelHeight, c.pixelHeight);
        // The height follows the lines actually set, not the box: three lines shrunk to 6 give 18
        // in a box of 20.
        EXPECT_FLOAT_EQ(layout.height, c.pixelHeight * static_cast<float>(c.lines.size()));
        EXPECT_EQ(layout.truncated, c.truncated);
        float widest = 0;
        for (const TextLine& line : layout.lines) {
            if (c.wrapWidth > 0 && c.overflow != TextOverflow::Wrap) {
                EXPECT_LE(line.width, c.wrapWidth) << line.text;
            }
            widest = std::max(widest, line.width);
        }
        EXPECT_FLOAT_EQ(layout.width, widest);
    }
}

TEST(TextLayoutTest, EmptyTextHasNoLines) {
    TextLayouter layouter(std::make_shared<MonoMetrics>());
    ScreenText text;
    text.pixelHeight = 10;
    const TextLayout& layout = layouter.Layout(text);
    // No text gives no line at all, unlike the empty line between two breaks, which is kept.
    EXPECT_TRUE(layout.lines.empty());
    EXPECT_EQ(layout.width, 0);
    EXPECT_EQ(layout.height, 0);
}

TEST(TextLayoutTest, LadderRoundsUpInSmallSteps) {
    int previous = 0;
    for (float points = 1; points <= 420; points += 0.25f) {
        const int rung = text_sizes::RungAtLeast(points);
        EXPECT_GE(rung, previous) << points;
        previous = rung;
        // The upper bound below takes the larger of 10 % and the next whole point, as rungs are
        // whole numbers: at 4.25 points the rung can't be under 5, though 10 % would allow only
        // 4.675.
        if (points <= text_sizes::MAX_POINTS && points >= text_sizes::MIN_POINTS) {
            EXPECT_GE(static_cast<float>(rung), points - 1e-3f) << points;
            // Rendering at most about 9 % larger than drawn keeps the glyphs sharp.
            EXPECT_LE(static_cast<float>(rung), std::max(points * 1.1f, std::ceil(points)))
                << points;
        }
        // The lowest rung has none below it. For others, the rung below must round to itself and
        // half a point more must lead back to this one, so both functions agree on which sizes are
        // neighbours.
        if (rung > text_sizes::MIN_POINTS) {
            const int below = text_sizes::RungBelow(rung);
            EXPECT_LT(below, rung);
            EXPECT_EQ(text_sizes::RungAtLeast(static_cast<float>(below)), below);
            EXPECT_EQ(text_sizes::RungAtLeast(static_cast<float>(below) + 0.5f), rung);
        }
    }
}

TEST(TextLayoutTest, GrowingTextReusesFewSizesAndKeepsItsExactHeight) {
    TextLayouter layouter(std::make_shared<MonoMetrics>());
    ScreenText text;
    text.text = "12";
    std::set<int> sizes;
    for (int step = 0; step <= 200; ++step) {
        text.pixelHeight = 20 + 20 * static_cast<float>(step) / 200;
        const TextLayout& layout = layouter.Layout(text);
        sizes.insert(layout.pointSize);
        EXPECT_NEAR(layout.pixelHeight, text.pixelHeight, 1e-3f);
        // The rendered size is rounded up to a rung, so drawing it at the exact height never
        // enlarges it, and close rungs keep the reduction under a tenth.
        EXPECT_GT(layout.scale, 0.9f);
        EXPECT_LE(layout.scale, 1.0f + 1e-6f);
    }
    // An octave of growth from 20 points passes a dozen renderings, not one per frame.
    EXPECT_LE(sizes.size(), 12u);
}

TEST(TextLayoutTest, RepeatedLayoutMeasuresNothing) {
    auto metrics = std::make_shared<MonoMetrics>();
    TextLayouter layouter(metrics);
    ScreenText text;
    text.text = "a longer text that wraps over several lines";
    text.pixelHeight = 10;
    text.wrapWidth = 60;
    layouter.Layout(text);
    // Must be above zero, or the unchanged count after the second call would prove nothing.
    const int measured = metrics->widthCalls;
    EXPECT_GT(measured, 0);
    // A text moved on screen keeps its layout.
    text.anchor = {100, 50};
    layouter.Layout(text);
    EXPECT_EQ(metrics->widthCalls, measured);
    EXPECT_EQ(layouter.cache().hits(), 1u);
    // The same text scaled up with its box sets the same lines from another rendering.
    text.pixelHeight = 20;
    text.wrapWidth = 120;
    // Both sizes allow twelve characters a line, 60 / 5 and 120 / 10, which gives "a longer",
    // "text that", "wraps over", "several" and "lines".
    EXPECT_EQ(layouter.Layout(text).lines.size(), 5u);
}

TEST(TextLayoutTest, LinesAreAlignedAroundTheAnchor) {
    TextLayouter layouter(std::make_shared<MonoMetrics>());
    ScreenText text;
    text.text = "aaaa\nbb";
    text.pixelHeight = 10;
    text.anchor = {100, 50};
    struct Case {
        TextAlignment alignment;
        float firstLeft;
        float secondLeft;
    };
    // The lines are 20 and 10 pixels wide: left starts both at the anchor, center moves them back
    // by half their width, 10 and 5, and right by all of it, 20 and 10.
    for (const Case& c : {Case{TextAlignment::Left, 100, 100}, Case{TextAlignment::Center, 90, 95},
                          Case{TextAlignment::Right, 80, 90}}) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        text.alignment = c.alignment;
        const TextLayout& layout = layouter.Layout(text);
        const Rect first = LineRect(text, layout, 0);
        const Rect second = LineRect(text, layout, 1);
        EXPECT_FLOAT_EQ(first.x, c.firstLeft);
        EXPECT_FLOAT_EQ(second.x, c.secondLeft);
        // The block of two lines is centred on the anchor, the first line on top.
        EXPECT_FLOAT_EQ(first.yMax(), 60);
        // Here y grows upward: the 20-pixel block covers 40 to 60, and the two lines meet at the
        // anchor's 50.
        EXPECT_FLOAT_EQ(second.yMin(), 40);
    }
}

// Values that count how many of them are alive, like textures a cache gives back.
struct Counted {
    static inline int alive = 0;
    Counted() { ++alive; }
    // A moved-from object still runs its destructor, so the new one has to be counted as well.
    // Declaring this constructor also rules out copying, so a cache must move these values in.
    Counted(Counted&&) noexcept { ++alive; }
    Counted& operator=(Counted&&) = default;
    ~Counted() { --alive; }
};

TEST(LruCacheTest, StaysWithinItsBytesAndEvictsTheLeastRecentlyUsed) {
    {
        LruCache<int, Counted> cache(1000);
        for (int key = 0; key < 500; ++key) {
            // Sizes run from 30 to 90 bytes, 420 for seven keys in a row, so the 1000 bytes are
            // soon full and insertions have to evict.
            cache.Insert(key, Counted{}, 30 + static_cast<size_t>(key % 7) * 10);
            // Key 0 is used every time, so it is never the oldest.
            ASSERT_NE(cache.Find(0), nullptr) << key;
            ASSERT_LE(cache.bytes(), cache.capacity());
            // The temporary passed to Insert is gone by now, so an evicted value left undestroyed
            // would show here.
            ASSERT_EQ(Counted::alive, static_cast<int>(cache.size()));
        }
        EXPECT_NE(cache.Find(499), nullptr);
        EXPECT_EQ(cache.Find(400), nullptr);
        // At 30 bytes or more each, at most 33 of the 500 entries can remain, so at least 467 were
        // evicted.
        EXPECT_GT(cache.evictions(), 400u);

        // An entry larger than the whole cache stays alone until the next insertion.
        cache.Insert(-1, Counted{}, 5000);
        EXPECT_EQ(cache.size(), 1u);
        EXPECT_NE(cache.Find(-1), nullptr);
        cache.Insert(-2, Counted{}, 10);
        EXPECT_EQ(cache.Find(-1), nullptr);
        EXPECT_EQ(cache.bytes(), 10u);

        // Even with no room at all the last entry is kept, until Clear removes it.
        cache.SetCapacity(0);
        EXPECT_EQ(cache.size(), 1u);
        cache.Clear();
        EXPECT_EQ(cache.bytes(), 0u);
    }
    EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
