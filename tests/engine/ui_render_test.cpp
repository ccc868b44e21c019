/*
 * Checks what a frame draws, in which order, and where objects appear on screen. A Scene joins a
 * harness, a camera and a UI builder; tests add world sprites and canvas controls to it, run
 * frames, and then read either the engine's record of the last frame, the quads and texts recorded
 * by the backend, or ScreenBoundsOf. Changes to the scene show up in these results after the next
 * call of Frames. World positions turn into pixels through the camera, while anything under a
 * canvas is placed by the canvas scale alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/render_pass.h"
#include "platform/engine/screen_bounds.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect.h"

namespace {

using namespace vorra::engine;
using vorra::engine::testing::Harness;

// A camera at 72 pixels per world unit looking at the origin of a 1280 x 720 screen.
struct Scene {
    Scene() : ui(harness.engine()) {
        GameObject& camera = harness.engine().CreateObject("camera");
        // The orthographic size is half the visible height, so 10 world units fill 720 pixels,
        // which gives 72 pixels per unit.
        camera.AddComponent<Camera>().orthographicSize = 5;
        // The camera looks along positive z, so a sprite with a smaller z is nearer to it and is
        // drawn later.
        camera.transform().SetLocalPosition({0, 0, -10});
    }
    SpriteRenderer& WorldSprite(const char* name, Vector3 position, Vector2 size = {1, 1}) {
        GameObject& object = harness.engine().CreateObject(name);
        object.transform().SetLocalPosition(position);
        auto& sprite = object.AddComponent<SpriteRenderer>();
        sprite.sprite = Sprite::Create(name, size);
        return sprite;
    }
    UIImage& Image(const char* name, Transform& parent, Vector2 position = {}) {
        GameObject& object = ui.CreateElement(name, parent);
        // The position is the offset of the image's centre from the centre of its parent.
        UIBuilder::Rect(object).Place(UIRect::CENTER, position, {100, 100});
        return object.AddComponent<UIImage>();
    }
    // Lists sprites, images and texts alike, in drawing order, so the last name is the one on top.
    // When frames are not presented, this call is also what causes the last frame's picture to be
    // built.
    std::vector<std::string> DrawnNames() {
        std::vector<std::string> names;
        for (const DrawnItem& item : harness.engine().lastFrame().drawnItems()) {
            names.push_back(item.source->gameObject().name());
        }
        return names;
    }

    // Members are initialised in declaration order and the constructor hands harness.engine() to
    // ui, so harness has to stay declared before ui.
    Harness harness;
    UIBuilder ui;
};

// The objects are created out of drawing order on purpose: depth puts z = 3 before z = -1, the two
// sprites at z = 1 keep their order of creation, and the canvas with sort order 1 precedes the one
// with 5 although it was made later. Within a canvas a parent comes before its child, and the
// child before the parent's next sibling.
TEST(UIDrawing, TheWorldFarToNearThenTheCanvasesBySortOrderEachInTreeOrder) {
    Scene s;
    s.WorldSprite("near", {0, 0, -1});
    s.WorldSprite("far", {0, 0, 3});
    s.WorldSprite("middle 1", {0, 0, 1});
    s.WorldSprite("middle 2", {0, 0, 1});
    Canvas& top = s.ui.CreateCanvas("top", 5);
    s.Image("dialog", top.transform());
    Canvas& bottom = s.ui.CreateCanvas("bottom", 1);
    UIImage& panel = s.Image("panel", bottom.transform());
    s.Image("button", panel.transform());
    s.Image("sibling", bottom.transform());
    s.harness.Frames(1);
    EXPECT_EQ(s.DrawnNames(), (std::vector<std::string>{"far", "middle 1", "middle 2", "near",
                                                        "panel", "button", "sibling", "dialog"}));
    // Raising the lower canvas puts it on top in the next frame.
    bottom.sortOrder = 9;
    s.harness.Frames(1);
    EXPECT_EQ(s.DrawnNames().back(), "sibling");
}

// A run that presents nothing draws nothing, yet what its last frame shows is the picture a
// presented frame has, built when asked for; a new frame forgets a picture nobody asked for.
TEST(UIDrawing, FramesThatAreNotPresentedAreBuiltOnlyWhenAsked) {
    Scene s;
    s.WorldSprite("far", {0, 0, 3});
    s.WorldSprite("near", {0, 0, -1});
    Canvas& canvas = s.ui.CreateCanvas("canvas", 1);
    s.Image("panel", canvas.transform());
    s.harness.Frames(1);
    const std::vector<std::string> presented = s.DrawnNames();
    const int64_t redraws = s.harness.engine().lastFrame().redrawCount();

    s.harness.engine().renderPass().SetPresenting(false);
    s.WorldSprite("nearest", {0, 0, -2});
    s.harness.Frames(3);
    // Compared before DrawnNames asks for the picture, so this shows that running the three frames
    // did not draw by itself.
    EXPECT_EQ(s.harness.engine().lastFrame().redrawCount(), redraws);
    std::vector<std::string> expected = presented;
    // The presented order is far, near, panel. At z = -2 the new sprite is nearer than both others
    // but still below the canvas, hence index 2.
    expected.insert(expected.begin() + 2, "nearest");
    EXPECT_EQ(s.DrawnNames(), expected);
    // Three world sprites and the panel's image.
    EXPECT_EQ(s.harness.engine().lastFrame().spriteCount(), 4);

    s.harness.engine().renderPass().SetPresenting(true);
    s.harness.Frames(1);
    // One presented frame adds exactly one redraw; the picture built on request for DrawnNames was
    // not counted.
    EXPECT_EQ(s.harness.engine().lastFrame().redrawCount(), redraws + 1);
    EXPECT_EQ(s.DrawnNames(), expected);
}

TEST(UIDrawing, GraphicsUnderACanvasAreDrawnInScreenPixelsOnly) {
    Scene s;
    Canvas& canvas = s.ui.CreateCanvas("ui");
    canvas.matchWidthOrHeight = 0;
    s.harness.backend().Resize(1920, 1080);  // 1.5 pixels per canvas unit
    GameObject& holder = s.ui.CreateElement("holder", canvas.transform());
    UIBuilder::Rect(holder).Place(UIRect::BOTTOM_LEFT, {100, 100}, {0, 0});
    auto& sprite = holder.AddComponent<SpriteRenderer>();
    // The sprite's 40 x 20 count as canvas units here, not world units: at 1.5 it is 60 x 30
    // pixels around the holder's point at 150, 150, so its corners are 120, 135 and 180, 165.
    sprite.sprite = Sprite::Create("badge", {40, 20});
    Text& label = s.ui.CreateLabel("label", canvas.transform(), "Hello", 30);
    s.harness.Frames(1);
    const auto& quads = s.harness.backend().recorder().quads();
    ASSERT_EQ(quads.size(), 1u);  // not once more through the camera
    EXPECT_EQ(quads[0].corners[0], Vector2(120, 135));
    EXPECT_EQ(quads[0].corners[2], Vector2(180, 165));
    const auto& texts = s.harness.backend().recorder().texts();
    ASSERT_EQ(texts.size(), 1u);
    // The font size scales like any other length: 30 * 1.5 = 45, with the anchor at the centre of
    // the 1920 x 1080 screen.
    EXPECT_EQ(texts[0].pixelHeight, 45);
    EXPECT_EQ(texts[0].anchor, Vector2(960, 540));
    (void)label;
}

TEST(UIDrawing, GroupsFadeTheirSubtreeAndHiddenOrCulledItemsAreNotDrawn) {
    struct Case {
        const char* name;
        std::function<void(Scene&, GameObject& panel)> change;
        std::vector<std::string> drawn;
        float alpha;  // of the panel's quad, when drawn
    };
    const std::vector<Case> cases = {
        {"as built", [](Scene&, GameObject&) {}, {"panel", "label"}, 0.8f},
        {"a group at half",
         [](Scene&, GameObject& p) { p.AddComponent<CanvasGroup>().alpha = 0.5f; },
         {"panel", "label"},
         0.4f},
        {"a group at nothing hides the subtree",
         [](Scene&, GameObject& p) { p.AddComponent<CanvasGroup>().alpha = 0; },
         {},
         0},
        {"an inactive panel", [](Scene&, GameObject& p) { p.SetActive(false); }, {}, 0},
        {"a disabled canvas",
         [](Scene& s, GameObject&) {
             s.harness.Get("ui").GetComponent<Canvas>()->SetEnabled(false);
         },
         {},
         0},
        {"moved out of its parent's mask",
         [](Scene& s, GameObject& p) {
             GameObject& mask = s.ui.CreateElement("mask", s.harness.Get("ui").transform());
             // The mask covers x from 190 to 290. The panel is then moved to 300 right of the
             // mask's centre and covers 490 to 590, so nothing of it or of its label is left to
             // draw.
             UIBuilder::Rect(mask).Place(UIRect::CENTER, {-400, 0}, {100, 100});
             mask.AddComponent<RectMask>();
             p.transform().SetParent(&mask.transform(), false);
             UIBuilder::Rect(p).SetAnchoredPosition({300, 0});
         },
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        Canvas& canvas = s.ui.CreateCanvas("ui");
        UIImage& panel = s.Image("panel", canvas.transform());
        panel.color = Color(1, 1, 1, 0.8f);
        s.ui.CreateLabel("label", panel.transform(), "Hi");
        // The change is made before the first frame, so each case sees a single frame with its
        // final state.
        c.change(s, panel.gameObject());
        s.harness.Frames(1);
        EXPECT_EQ(s.DrawnNames(), c.drawn);
        // With nothing drawn there is no quad, and at(0) would throw on the empty list. Otherwise
        // the panel is the first quad, as the label is recorded among the texts.
        if (!c.drawn.empty()) {
            EXPECT_NEAR(s.harness.backend().recorder().quads().at(0).color.a, c.alpha, 1e-5);
        }
    }
}

TEST(ScreenBounds, AnObjectsRectangleOnScreenByWhatItHas) {
    struct Case {
        const char* name;
        // The lambdas below spell out their return type because a deduced one would be a
        // GameObject by value instead of a reference.
        std::function<GameObject&(Scene&)> build;
        std::optional<Rect> expected;
    };
    // The screen centre is 640, 360. The collider's centre is one unit right and up at 712, 432,
    // and 2 x 1 units make 144 x 72 pixels around it. The rotated sprite swaps its sides to 72 x
    // 144. The control moves by canvas units instead: its centre is at 740, 310.
    const std::vector<Case> cases = {
        {"a collider",
         [](Scene& s) -> GameObject& {
             GameObject& object = s.harness.engine().CreateObject("box");
             object.transform().SetLocalPosition({1, 1, 0});
             object.AddComponent<BoxCollider2D>().size = {2, 1};
             return object;
         },
         Rect(640, 396, 144, 72)},
        {"a rotated sprite: the box around it",
         [](Scene& s) -> GameObject& {
             SpriteRenderer& sprite = s.WorldSprite("card", {0, 0, 0}, {2, 1});
             sprite.transform().SetLocalRotation(Quaternion::AroundZ(90));
             return sprite.gameObject();
         },
         Rect(604, 288, 72, 144)},
        {"a control under a canvas",
         [](Scene& s) -> GameObject& {
             Canvas& canvas = s.ui.CreateCanvas("ui");
             return s.Image("panel", canvas.transform(), {100, -50}).gameObject();
         },
         Rect(690, 260, 100, 100)},
        {"nothing to show",
         [](Scene& s) -> GameObject& { return s.harness.engine().CreateObject("empty"); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        GameObject& object = c.build(s);
        s.harness.Frames(1);
        const std::optional<Rect> bounds = ScreenBoundsOf(object);
        // Once both sides agree on having a value, testing bounds alone is enough to dereference
        // expected too.
        ASSERT_EQ(bounds.has_value(), c.expected.has_value());
        if (bounds) {
            EXPECT_NEAR(bounds->x, c.expected->x, 0.01);
            EXPECT_NEAR(bounds->y, c.expected->y, 0.01);
            EXPECT_NEAR(bounds->width, c.expected->width, 0.01);
            EXPECT_NEAR(bounds->height, c.expected->height, 0.01);
        }
    }
}

TEST(ScreenBounds, AWorldTextIsItsMeasuredBoxAroundItsAnchor) {
    Scene s;
    GameObject& object = s.harness.engine().CreateObject("score");
    object.transform().SetLocalPosition({-2, 0, 0});
    Text& text = object.AddComponent<Text>("Runde 3", 0.5f);
    text.alignment = TextAlignment::Left;
    s.harness.Frames(1);
    ScreenText item;
    item.text = text.text;
    // A text size of 0.5 world units at 72 pixels per unit is 36 pixels; measuring at another
    // height would give a different box.
    item.pixelHeight = 36;
    item.alignment = TextAlignment::Left;
    const TextLayout layout = s.harness.backend().renderer().MeasureText(item);
    const std::optional<Rect> bounds = ScreenBoundsOf(object);
    ASSERT_TRUE(bounds);
    // Left alignment makes the anchor the left edge of the box, 2 * 72 = 144 pixels left of the
    // centre, while vertically the box is centred on the anchor.
    EXPECT_NEAR(bounds->x, 640 - 144, 0.01);
    EXPECT_NEAR(bounds->width, layout.width, 0.01);
    EXPECT_NEAR(bounds->center().y, 360, 0.01);
    EXPECT_NEAR(bounds->height, layout.height, 0.01);
    // The record of the frame holds the same box.
    const DrawnItem& drawn = s.harness.engine().lastFrame().drawnItems().at(0);
    EXPECT_EQ(drawn.source, &text);
    EXPECT_EQ(drawn.screenRect, *bounds);
}

}  // namespace
