/*
 * Checks how sprites and texts placed in the world become items measured in screen pixels. The
 * fixture sets up a camera, and the tests scale their expected sizes by its PixelsPerUnit instead
 * of fixed numbers. The sprite is put into a draw list by hand and played to a recorder, whereas
 * the text goes through a whole frame of the harness and is then compared with a separate
 * measurement.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/draw_items.h"
#include "platform/engine/draw_list.h"
#include "platform/engine/engine.h"
#include "platform/engine/headless/recording_renderer.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/text.h"

namespace {

using namespace vorra::engine;
using vorra::engine::testing::Harness;

class DrawableTest : public ::testing::Test {
  protected:
    DrawableTest() {
        GameObject& object = harness.engine().CreateObject("camera");
        // Ten units in front of the plane z = 0, so that objects at depths such as 3 lie ahead of
        // the camera.
        object.transform().SetLocalPosition({0, 0, -10});
        camera = &object.AddComponent<Camera>();
        camera->orthographicSize = 5;
        harness.Frames(1);
    }
    Harness harness;
    Camera* camera = nullptr;
};

TEST_F(DrawableTest, SpriteCarriesItsGradientAndOutlineInPixelsWithItsOpacity) {
    GameObject& card = harness.engine().CreateObject("card");
    card.transform().SetPosition({1, 1, 3});
    // Unequal on purpose: a radius or outline scaled by 3, or by each axis separately, would
    // differ from the expected values.
    card.transform().SetLocalScale({2, 3, 1});
    auto& sprite = card.AddComponent<SpriteRenderer>();
    sprite.sprite = Sprite::Create("card", {1, 1.5f}, SpriteShape::RoundedRectangle, 0.1f);
    sprite.color = Color(1, 1, 1, 0.5f);
    sprite.gradientBottom = Color(0.5f, 0.5f, 0.5f, 0.8f);
    sprite.outlineColor = Color(0, 0, 0, 1);
    sprite.outlineWidth = 0.05f;

    // Refers to the sprite itself, so the later changes to its color and picture show through it.
    const Drawable& drawable = sprite;
    // The depth is the z position in the world, not the distance of 13 to the camera.
    EXPECT_FLOAT_EQ(drawable.DrawDepth(), 3);
    EXPECT_TRUE(drawable.IsVisible());
    DrawList list;
    list.Clear(Color::black());
    drawable.AppendDrawItems(list, *camera);
    RecordingRenderer recorder;
    list.DrawTo(recorder);
    ASSERT_EQ(recorder.quads().size(), 1u);
    const ScreenQuad& quad = recorder.quads()[0];
    const float pixels = camera->PixelsPerUnit();
    // The smaller scale sizes what is round: radius and outline stay even on a stretched card.
    EXPECT_FLOAT_EQ(quad.cornerRadius, 0.1f * 2 * pixels);
    EXPECT_FLOAT_EQ(quad.outlineWidth, 0.05f * 2 * pixels);
    ASSERT_TRUE(quad.gradientBottom.has_value());
    // The sprite's own opacity of 0.5 multiplies the other colors: 0.8 becomes 0.4 here, and the
    // outline's 1 becomes 0.5.
    EXPECT_FLOAT_EQ(quad.gradientBottom->a, 0.4f);
    EXPECT_FLOAT_EQ(quad.outlineColor.a, 0.5f);
    // From bottom left to bottom right: a sprite one unit wide at scale 2 gives two units.
    EXPECT_FLOAT_EQ((quad.corners[3] - quad.corners[0]).magnitude(), 2 * pixels);

    sprite.color.a = 0;
    EXPECT_FALSE(drawable.IsVisible());
    // Opaque again, so that the missing picture is the only reason left for being invisible.
    sprite.color.a = 1;
    sprite.sprite = nullptr;
    EXPECT_FALSE(drawable.IsVisible());
}

TEST_F(DrawableTest, TextInARectangleWrapsAndIsRecordedAsTheWindowWouldSetIt) {
    GameObject& label = harness.engine().CreateObject("label");
    // The rectangle limits the text in both directions: at 72 pixels per unit, it wraps at 288
    // pixels and has a height of 72.
    label.transform().SetRect({4, 1});
    auto& text = label.AddComponent<Text>("Neue Runde mit vier Spielern beginnen", 0.5f);
    text.bold = true;
    text.overflow = TextOverflow::Ellipsis;
    // Taken before the frame runs; the same item is measured again below and must give the layout
    // that the frame recorded.
    const ScreenText item = TextItem(text, *camera);
    const float pixels = camera->PixelsPerUnit();
    EXPECT_FLOAT_EQ(item.wrapWidth, 4 * pixels);
    EXPECT_FLOAT_EQ(item.boxHeight, 1 * pixels);
    EXPECT_TRUE(item.bold);
    EXPECT_EQ(item.overflow, TextOverflow::Ellipsis);

    harness.Frames(1);
    const auto& texts = harness.backend().recorder().texts();
    ASSERT_EQ(texts.size(), 1u);
    const TextLayout& layout = texts[0].layout;
    // A box one world unit high holds the lines of half a unit: two, the second cut short.
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_TRUE(layout.truncated);
    // The mark must be in the last line that fits, where the rest of the text is cut off.
    EXPECT_NE(layout.lines[1].text.find("…"), std::string::npos);
    for (const TextLine& line : layout.lines) {
        EXPECT_LE(line.width, item.wrapWidth);
    }
    // What the game measures is what was recorded.
    const TextLayout measured = harness.backend().renderer().MeasureText(item);
    // If the two differed, a layout computed from measurements would not match what is drawn.
    EXPECT_EQ(measured.lines, layout.lines);
    EXPECT_FLOAT_EQ(measured.pixelHeight, layout.pixelHeight);
}

}  // namespace
