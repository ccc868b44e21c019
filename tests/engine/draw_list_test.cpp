/*
 * Tests which items a DrawList leaves out when a later quad covers the whole screen. Each case
 * fills a list with quads and texts under a cover, varies the cover and plays the list into a
 * RecordingRenderer, whose records show what was drawn. Leaving items out depends on the screen
 * size passed to DrawTo; without it, the same list must draw everything.
 */
#include "platform/engine/draw_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/headless/recording_renderer.h"

namespace {

using namespace vorra::engine;

constexpr Vector2 SCREEN{400, 300};

// The corners run bottom left, top left, top right, bottom right. The cases below change single
// corners by index and rely on this order: 2 and 3 are the right side, 1 is the top left.
ScreenQuad Box(float left, float bottom, float right, float top, Color color) {
    ScreenQuad quad;
    quad.corners = {Vector2(left, bottom), Vector2(left, top), Vector2(right, top),
                    Vector2(right, bottom)};
    quad.color = color;
    return quad;
}

ScreenText Label(std::string_view text, Vector2 anchor) {
    ScreenText label;
    label.text = text;
    label.anchor = anchor;
    label.color = Color::white();
    return label;
}

// What lies under an opaque quad over the whole screen is not drawn, except near the screen's
// edges, where the cover's smoothed edge may let it show; any transparency, clip, turn or gap
// in the cover keeps everything.
TEST(DrawList, AnOpaqueCoverOverTheScreenHidesWhatLiesUnderIt) {
    struct Case {
        std::string name;
        std::function<void(ScreenQuad&)> change;
        bool hides;
    };
    // A cover counts only if it surely fills the screen. The turned one still reaches over every
    // pixel, with its top left corner at -1, but it is no longer an upright rectangle and so hides
    // nothing.
    const std::vector<Case> cases = {
        {"opaque, the screen's size", [](ScreenQuad&) {}, true},
        {"larger than the screen",
         [](ScreenQuad& q) { q = Box(-20, -20, SCREEN.x + 20, SCREEN.y + 20, q.color); }, true},
        {"an opaque gradient", [](ScreenQuad& q) { q.gradientBottom = Color::black(); }, true},
        {"a translucent fill", [](ScreenQuad& q) { q.color.a = 0.99f; }, false},
        {"a gradient to clear", [](ScreenQuad& q) { q.gradientBottom = Color::clear(); }, false},
        {"rounded corners",
         [](ScreenQuad& q) {
             q.shape = SpriteShape::RoundedRectangle;
             q.cornerRadius = 8;
         },
         false},
        {"a pixel short", [](ScreenQuad& q) { q.corners[2].x = q.corners[3].x = SCREEN.x - 1; },
         false},
        {"clipped",
         [](ScreenQuad& q) {
             q.clip.enabled = true;
             q.clip.rect = Rect(0, 0, 100, 100);
         },
         false},
        {"turned", [](ScreenQuad& q) { q.corners[1].x -= 1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        list.Clear(Color::black());
        list.AddQuad(Box(50, 50, 150, 150, Color::white()));      // inside: hidden
        list.AddQuad(Box(0, 0, SCREEN.x, 40, Color::white()));    // at the edge: drawn
        list.AddText(Label("Hidden", {200, 150}));                // inside: hidden
        list.AddText(Label("At the edge", {200, SCREEN.y - 2}));  // at the edge: drawn
        ScreenQuad cover = Box(0, 0, SCREEN.x, SCREEN.y, Color::Rgb(24, 86, 56));
        // Changed after the color is set, because the larger cover is built anew from the color of
        // the old one.
        c.change(cover);
        list.AddQuad(cover);
        // Added after the cover and thus on top of it, so it must be drawn in all cases.
        list.AddText(Label("Over it", {200, 150}));

        RecordingRenderer recorder;
        list.DrawTo(recorder, SCREEN);
        std::vector<std::string> texts;
        for (const auto& text : recorder.texts()) {
            texts.push_back(text.text);
        }
        // Three quads are in the list. A hiding cover removes just the inner box and leaves the
        // box at the edge and the cover itself.
        EXPECT_EQ(recorder.quads().size(), c.hides ? 2u : 3u);
        const std::vector<std::string> expected =
            c.hides ? std::vector<std::string>{"At the edge", "Over it"}
                    : std::vector<std::string>{"Hidden", "At the edge", "Over it"};
        EXPECT_EQ(texts, expected);
        // Without the screen's size everything is drawn.
        RecordingRenderer unsized;
        // The list is played a second time, so the first DrawTo must not have removed the hidden
        // items from it.
        list.DrawTo(unsized);
        EXPECT_EQ(unsized.quads().size(), 3u);
        EXPECT_EQ(unsized.texts().size(), 3u);
    }
}

}  // namespace
