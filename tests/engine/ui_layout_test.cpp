/*
 * Checks the UI layout by building small trees of controls on a canvas, running a frame and
 * comparing rectangles on screen with ones worked out by hand. Apart from the test that calls
 * ScaleFor directly, the tests go the same way: a Harness provides the screen, a UIBuilder makes
 * the canvas and its elements, Frames runs the layout, and ScreenBoundsOf then reads pixels
 * counted from the bottom-left corner with y going up. Controls are set in canvas units, so
 * expected numbers are multiplied by the canvas scale where it differs from 1. Each row of a table
 * gets a new harness; the static safe area insets are the one setting that outlives it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_pass.h"
#include "platform/engine/screen_bounds.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/safe_area.h"
#include "platform/engine/ui/scroll_view.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_rect.h"

namespace {

using namespace vorra::engine;
using vorra::engine::testing::Harness;

// ASSERT_TRUE returns from this helper alone: the dereferences below cannot read an empty
// optional, yet the calling test goes on with its remaining checks.
void ExpectRect(const std::optional<Rect>& actual, Rect expected, float tolerance = 0.05f) {
    ASSERT_TRUE(actual.has_value());
    EXPECT_NEAR(actual->x, expected.x, tolerance);
    EXPECT_NEAR(actual->y, expected.y, tolerance);
    EXPECT_NEAR(actual->width, expected.width, tolerance);
    EXPECT_NEAR(actual->height, expected.height, tolerance);
}

GameObject& Element(UIBuilder& ui, const char* name, Transform& parent) {
    return ui.CreateElement(name, parent);
}

// The expected scales follow from a reference of 1280 x 720. Matching the width compares widths,
// as in 1024 / 1280 = 0.8; matching the height compares heights, as in 768 / 720 = 1.0667. Halfway
// blends the logarithms of the two, which gives sqrt(0.8 * 1.0667) = 0.92376 and not the plain
// average 0.9333.
TEST(CanvasScaling, FitsTheReferenceResolutionToTheScreen) {
    struct Case {
        const char* name;
        int width;
        int height;
        float match;
        float scale;
    };
    const std::vector<Case> cases = {
        {"16:9 matching width", 1920, 1080, 0, 1.5f},
        {"16:9 matching height", 1920, 1080, 1, 1.5f},
        {"9:16 matching width", 720, 1280, 0, 0.5625f},
        {"9:16 matching height", 720, 1280, 1, 1280.0f / 720.0f},
        {"4:3 matching width", 1024, 768, 0, 0.8f},
        {"4:3 matching height", 1024, 768, 1, 768.0f / 720.0f},
        {"4:3 halfway, on a log scale", 1024, 768, 0.5f, 0.92376f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness(c.width, c.height);
        UIBuilder ui(harness.engine());
        Canvas& canvas = ui.CreateCanvas("ui", 0, c.match);
        // A frame inset by 10 units, and a badge in the top-right corner.
        GameObject& frame = Element(ui, "frame", canvas.transform());
        UIBuilder::Rect(frame).Stretch(10, 10, 10, 10);
        GameObject& badge = Element(ui, "badge", canvas.transform());
        // The badge's own top-right corner is pinned 20 units in from the canvas corner, so its
        // left edge lies 20 + 100 units from the right and its bottom edge 20 + 50 units from the
        // top.
        UIBuilder::Rect(badge).Place(UIRect::TOP_RIGHT, {-20, -20}, {100, 50});
        harness.Frames(1);

        const float w = static_cast<float>(c.width);
        const float h = static_cast<float>(c.height);
        const float s = c.scale;
        EXPECT_NEAR(canvas.scale(), s, 1e-4);
        // The canvas size is in units: 1024 x 768 at scale 0.8 is 1280 x 960, so the side that is
        // not matched departs from the reference.
        EXPECT_NEAR(canvas.size().x, w / s, 0.01);
        EXPECT_NEAR(canvas.size().y, h / s, 0.01);
        ExpectRect(ScreenBoundsOf(canvas.gameObject()), {0, 0, w, h});
        ExpectRect(ScreenBoundsOf(frame), {10 * s, 10 * s, w - 20 * s, h - 20 * s});
        ExpectRect(ScreenBoundsOf(badge), {w - 120 * s, h - 70 * s, 100 * s, 50 * s});
    }
}

// ScaleFor is given a screen size directly, so no frame has to run. For 720 x 1280 the ratios to
// the reference are 0.5625 and 1.7778: Expand takes the smaller, Shrink the larger. At 1920 x 1080
// both ratios are 1.5.
TEST(CanvasScaling, ExpandKeepsTheReferenceVisibleAndShrinkFillsTheScreen) {
    Harness harness(720, 1280);
    UIBuilder ui(harness.engine());
    Canvas& canvas = ui.CreateCanvas("ui");
    canvas.screenMatchMode = ScreenMatchMode::Expand;
    EXPECT_NEAR(canvas.ScaleFor({720, 1280}), 0.5625f, 1e-5);
    EXPECT_NEAR(canvas.ScaleFor({1920, 1080}), 1.5f, 1e-5);
    canvas.screenMatchMode = ScreenMatchMode::Shrink;
    EXPECT_NEAR(canvas.ScaleFor({720, 1280}), 1280.0f / 720.0f, 1e-5);
    // The screen size plays no part in this mode: scaleFactor comes back unchanged, hence the
    // exact comparison.
    canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas.scaleFactor = 2;
    EXPECT_EQ(canvas.ScaleFor({720, 1280}), 2);
}

TEST(CanvasScaling, ARotatedScreenIsFittedAgainInTheNextFrame) {
    Harness harness(1280, 720);
    UIBuilder ui(harness.engine());
    Canvas& canvas = ui.CreateCanvas("ui", 0, 0);
    GameObject& bar = Element(ui, "bar", canvas.transform());
    // The 1 selects the top edge and 100 is the height; at scale 1 the bar therefore covers y from
    // 620 to 720.
    UIBuilder::Rect(bar).StretchWidth(1, 100);
    harness.Frames(1);
    ExpectRect(ScreenBoundsOf(bar), {0, 620, 1280, 100});
    // The canvas takes up the new size during the frame that follows, so the bounds must be read
    // after Frames, not straight after Resize.
    harness.backend().Resize(720, 1280);
    harness.Frames(1);
    // Matching the width: 0.5625 pixels per unit; the bar keeps to the top edge.
    ExpectRect(ScreenBoundsOf(bar), {0, 1280 - 56.25f, 720, 56.25f});
}

TEST(Anchors, PlaceAControlInItsParentsRectangle) {
    struct Case {
        const char* name;
        std::function<void(UIRect&)> place;
        Rect expected;  // pixels; the parent spans 440..840 x 210..510
    };
    // Stretch takes its insets as left, bottom, right, top: 10, 20, 30 and 40 leave 400 - 40 by
    // 300 - 60, starting at 440 + 10 and 210 + 20. The canvas scale is 1 here, so units and pixels
    // agree.
    const std::vector<Case> cases = {
        {"stretched with insets",
         [](UIRect& r) { r.Stretch(10, 20, 30, 40); },
         {450, 230, 360, 240}},
        {"bottom-left corner",
         [](UIRect& r) {
             r.Place(UIRect::BOTTOM_LEFT, {5, 5}, {50, 50});
         },
         {445, 215, 50, 50}},
        {"centred",
         [](UIRect& r) {
             r.Place(UIRect::CENTER, {0, 0}, {100, 40});
         },
         {590, 340, 100, 40}},
        {"pivot apart from the anchor",
         [](UIRect& r) {
             // With a pivot of (0, 0) it is the control's lower-left corner that sits on the
             // parent's top-right corner at 840, 510, so the control lies wholly outside its
             // parent.
             r.Place(UIRect::TOP_RIGHT, {0, 0}, {0, 0}, {60, 30});
         },
         {840, 510, 60, 30}},
        {"across the top", [](UIRect& r) { r.StretchWidth(1, 50); }, {440, 460, 400, 50}},
        {"anchors apart, offsets from them",
         [](UIRect& r) {
             // The anchors are fractions of the parent: x runs from 440 + 0.25 * 400 = 540 to 740,
             // y from 210 to 360. The offsets then move each corner from its own anchor, which
             // leaves y from 220 to 350.
             r.anchorMin = {0.25f, 0};
             r.anchorMax = {0.75f, 0.5f};
             r.offsetMin = {0, 10};
             r.offsetMax = {0, -10};
         },
         {540, 220, 200, 130}},
        {"size delta keeps the anchored position",
         [](UIRect& r) {
             // The centre is at 660, 360 after Place. Resizing works about the pivot, so 80 x 20
             // reaches 40 to either side and starts at 620, 350.
             r.Place(UIRect::CENTER, {20, 0}, {10, 10});
             r.SetSizeDelta({80, 20});
         },
         {620, 350, 80, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness;
        UIBuilder ui(harness.engine());
        Canvas& canvas = ui.CreateCanvas("ui");
        GameObject& parent = Element(ui, "parent", canvas.transform());
        UIBuilder::Rect(parent).Place(UIRect::CENTER, {0, 0}, {400, 300});
        GameObject& child = Element(ui, "child", parent.transform());
        c.place(UIBuilder::Rect(child));
        harness.Frames(1);
        ExpectRect(ScreenBoundsOf(child), c.expected);
    }
}

TEST(Anchors, AScaledParentShrinksItsChildrenAboutItsPivot) {
    Harness harness;
    UIBuilder ui(harness.engine());
    Canvas& canvas = ui.CreateCanvas("ui");
    GameObject& dialog = Element(ui, "dialog", canvas.transform());
    UIBuilder::Rect(dialog).Place(UIRect::CENTER, {0, 0}, {400, 300});
    GameObject& body = Element(ui, "body", dialog.transform());
    UIBuilder::Rect(body).Stretch(20, 20, 20, 20);
    // The scale acts on the whole subtree after layout: the body is still laid out as 360 x 260
    // inside the dialog, then both are halved about the dialog's centre, so the 20-unit insets
    // appear as 10 pixels.
    dialog.transform().SetLocalScale({0.5f, 0.5f, 1});
    harness.Frames(1);
    ExpectRect(ScreenBoundsOf(dialog), {540, 285, 200, 150});
    ExpectRect(ScreenBoundsOf(body), {550, 295, 180, 130});
}

// What a child asks of its group (-1: nothing).
struct Sizes {
    float preferredW = -1;
    float preferredH = -1;
    float flexibleW = -1;
    float flexibleH = -1;
    float minW = -1;
    float minH = -1;
};

// A column or row of 300 x 400 units (pixels here) with padding 10 and spacing 5, centred on
// a 1280 x 720 screen: it spans 490..790 x 160..560.
struct GroupCase {
    const char* name;
    bool column;
    std::function<void(LayoutGroup&)> configure;
    std::vector<Sizes> children;
    // Matched to children by index, so both lists need the same length; RunGroupCase reads one
    // entry here for each child.
    std::vector<Rect> expected;
};

void RunGroupCase(const GroupCase& c) {
    SCOPED_TRACE(c.name);
    Harness harness;
    UIBuilder ui(harness.engine());
    Canvas& canvas = ui.CreateCanvas("ui");
    GameObject& box = Element(ui, "box", canvas.transform());
    UIBuilder::Rect(box).Place(UIRect::CENTER, {0, 0}, {300, 400});
    LayoutGroup& group = c.column
                             ? static_cast<LayoutGroup&>(box.AddComponent<VerticalLayoutGroup>())
                             : static_cast<LayoutGroup&>(box.AddComponent<HorizontalLayoutGroup>());
    // Set before configure runs, so that a case can override them. The padding leaves a content
    // area of 280 x 380 that spans 500..780 x 170..550, from which the expected rectangles are
    // counted.
    group.padding = Padding::All(10);
    group.spacing = 5;
    c.configure(group);
    std::vector<GameObject*> children;
    for (size_t i = 0; i < c.children.size(); ++i) {
        GameObject& child =
            harness.engine().CreateObject("child " + std::to_string(i), &box.transform());
        // This size shows up in the result when the group does not control the child's size;
        // otherwise the layout replaces it.
        child.AddComponent<UIRect>().SetSizeDelta({100, 40});
        const Sizes& sizes = c.children[i];
        LayoutElement& element =
            child.AddComponent<LayoutElement>(sizes.preferredW, sizes.preferredH);
        element.flexibleWidth = sizes.flexibleW;
        element.flexibleHeight = sizes.flexibleH;
        element.minWidth = sizes.minW;
        element.minHeight = sizes.minH;
        children.push_back(&child);
    }
    harness.Frames(1);
    for (size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE("child " + std::to_string(i));
        ExpectRect(ScreenBoundsOf(*children[i]), c.expected[i], 0.1f);
    }
}

Sizes Sized(float preferredW, float preferredH, float flexibleW = -1, float flexibleH = -1,
            float minW = -1, float minH = -1) {
    // The fields are filled by position, so the order here has to follow the declaration order in
    // Sizes.
    return {preferredW, preferredH, flexibleW, flexibleH, minW, minH};
}

TEST(LayoutGroups, PlaceAndSizeTheirChildren) {
    // Columns start at the top of the 380 high content area. Heights of 50 and 60 with a gap of 5
    // leave 265: forced expansion adds 132.5 to each child, while a single flexible child takes
    // all of it and grows to 325. Two children that prefer 300 do not fit and shrink alike to (380
    // - 5) / 2 = 187.5, still above their minimum of 20. In the row, 280 - 150 - 5 = 125 is shared
    // 1 to 2, adding 41.667 and 83.333 to the preferred widths.
    const std::vector<GroupCase> cases = {
        {"column: preferred heights from the top, widths filled",
         true,
         [](LayoutGroup&) {},
         {Sized(-1, 50), Sized(-1, 60)},
         {{500, 500, 280, 50}, {500, 435, 280, 60}}},
        {"column forced to expand shares the free height",
         true,
         [](LayoutGroup& g) { g.childForceExpandHeight = true; },
         {Sized(-1, 50), Sized(-1, 60)},
         {{500, 367.5f, 280, 182.5f}, {500, 170, 280, 192.5f}}},
        {"column: only the flexible child grows",
         true,
         [](LayoutGroup&) {},
         {Sized(-1, 50), Sized(-1, 60, -1, 1)},
         {{500, 500, 280, 50}, {500, 170, 280, 325}}},
        {"column short of space shrinks towards the minimum",
         true,
         [](LayoutGroup&) {},
         {Sized(-1, 300, -1, -1, -1, 20), Sized(-1, 300, -1, -1, -1, 20)},
         {{500, 362.5f, 280, 187.5f}, {500, 170, 280, 187.5f}}},
        {"column of own-sized children in the middle",
         true,
         [](LayoutGroup& g) {
             // Without control over sizes the group just positions the children, which keep 100 x
             // 40. The stack is 40 + 5 + 40 = 85 high and, centred on 360, spans 317.5..402.5.
             g.controlChildWidth = false;
             g.controlChildHeight = false;
             g.childForceExpandWidth = false;
             g.childAlignment = ChildAlignment::MiddleCenter;
         },
         {Sized(-1, -1), Sized(-1, -1)},
         {{590, 362.5f, 100, 40}, {590, 317.5f, 100, 40}}},
        {"row: widths by flexibility, heights filled",
         false,
         [](LayoutGroup&) {},
         {Sized(100, -1, 1), Sized(50, -1, 2)},
         {{500, 170, 141.667f, 380}, {646.667f, 170, 133.333f, 380}}},
        {"row at the lower right, reversed",
         false,
         [](LayoutGroup& g) {
             // The row is 60 + 5 + 40 = 105 wide and ends at the right edge 780. Reversal puts the
             // first child last, at 720, and the second at 675; both rest on the bottom edge with
             // their own heights.
             g.childAlignment = ChildAlignment::LowerRight;
             g.childForceExpandHeight = false;
             g.reverseArrangement = true;
         },
         {Sized(60, 30), Sized(40, 20)},
         {{720, 170, 60, 30}, {675, 170, 40, 20}}},
    };
    for (const GroupCase& c : cases) {
        RunGroupCase(c);
    }
}

TEST(LayoutGroups, AFittedGroupIsAsLargeAsItsContentAndIgnoredChildrenPlaceThemselves) {
    Harness harness;
    UIBuilder ui(harness.engine());
    Canvas& canvas = ui.CreateCanvas("ui");
    GameObject& menu = Element(ui, "menu", canvas.transform());
    // The height of 10 does not last, as the fitter replaces it. Anchored at the top, the menu
    // keeps its upper edge at 720 - 100 = 620 whatever height it gets.
    UIBuilder::Rect(menu).Place(UIRect::TOP, {0, -100}, {300, 10});
    auto& column = menu.AddComponent<VerticalLayoutGroup>();
    column.padding = Padding::Symmetric(20, 16);
    column.spacing = 8;
    menu.AddComponent<ContentSizeFitter>();
    for (const char* name : {"a", "b", "c"}) {
        ui.CreateButton(name, menu.transform(), name);
    }
    GameObject& badge = Element(ui, "badge", menu.transform());
    // Takes the badge out of the group, so it adds neither height nor a gap to the column and its
    // own Place below stays in force.
    badge.AddComponent<LayoutElement>().ignoreLayout = true;
    UIBuilder::Rect(badge).Place(UIRect::TOP_RIGHT, {0, 0}, {20, 20});
    harness.Frames(1);
    // Three buttons of 56 with two gaps of 8 and padding 16 + 16: 200 high, hanging from the
    // top anchor (the pivot is at the top).
    const float height = 3 * 56 + 2 * 8 + 32;
    // The sum is 168 + 16 + 32 = 216, so the menu reaches from 620 down to 404; the fitter leaves
    // the width at 300.
    ExpectRect(ScreenBoundsOf(menu), {490, 620 - height, 300, height});
    ExpectRect(ScreenBoundsOf(harness.Get("ui/menu/b")), {510, 620 - 16 - 56 - 8 - 56, 260, 56});
    ExpectRect(ScreenBoundsOf(badge), {770, 600, 20, 20});
}

TEST(ContentSizeFitter, ALongTextGrowsDownwardsAtItsWidthAndAScrollViewFollows) {
    Harness harness;
    UIBuilder ui(harness.engine());
    Canvas& canvas = ui.CreateCanvas("ui");
    GameObject& area = Element(ui, "area", canvas.transform());
    UIBuilder::Rect(area).Place(UIRect::CENTER, {0, 0}, {400, 300});
    auto parts = ui.CreateScrollView("scroll", area.transform());
    std::string story;
    for (int i = 0; i < 40; ++i) {
        story += "Съешь же ещё этих мягких французских булок, да выпей чаю. ";
    }
    Text& text = ui.CreateLabel("story", parts.content.transform(), story, 20, TextAlignment::Left);
    harness.Frames(1);

    const std::optional<Rect> viewport = ScreenBoundsOf(parts.viewport.gameObject());
    const std::optional<Rect> shown = ScreenBoundsOf(text.gameObject());
    ASSERT_TRUE(viewport && shown);
    // The height the renderer gives the text at the width it got.
    ScreenText item;
    item.text = text.text;
    item.pixelHeight = 20;
    // Line breaks depend on the width, so the text is measured at the width the layout really gave
    // it; a different one would yield another height.
    item.wrapWidth = shown->width;
    const TextLayout layout = harness.backend().renderer().MeasureText(item);
    // Makes sure that the story wraps many times; with a line or two the height checks would prove
    // little.
    EXPECT_GT(layout.lines.size(), 10u);
    EXPECT_NEAR(shown->height, layout.height, 0.5f);
    EXPECT_NEAR(shown->width, viewport->width, 0.5f);
    EXPECT_NEAR(shown->yMax(), viewport->yMax(), 0.5f);
    // The scroll range is the part of the content that does not fit: content height less viewport
    // height.
    EXPECT_NEAR(parts.view.maxScroll().y, layout.height - viewport->height, 0.5f);

    // More text: the content grows in the next frame.
    const float before = parts.view.maxScroll().y;
    text.text += story;
    harness.Frames(1);
    EXPECT_GT(parts.view.maxScroll().y, before + viewport->height);
}

TEST(SafeArea, KeepsAScreensContentOutOfTheInsets) {
    struct Case {
        const char* name;
        int width;
        int height;
        SafeAreaInsets insets;
        Rect expected;
    };
    // Insets are listed as left, bottom, right, top. In the last case the canvas scale is 2, yet
    // 2560 - 40 - 20 = 2500 and 1440 - 30 - 60 = 1350: the insets are not doubled.
    const std::vector<Case> cases = {
        {"no insets", 1280, 720, {}, {0, 0, 1280, 720}},
        {"a notch on the left and a bar at the top", 1280, 720, {40, 0, 0, 60}, {40, 0, 1240, 660}},
        {"insets are pixels whatever the scale",
         2560,
         1440,
         {40, 30, 20, 60},
         {40, 30, 2500, 1350}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SafeAreaInsets::Set(c.insets);
        Harness harness(c.width, c.height);
        UIBuilder ui(harness.engine());
        Canvas& canvas = ui.CreateCanvas("ui", 0, 0);
        GameObject& content = Element(ui, "content", canvas.transform());
        content.AddComponent<SafeArea>();
        GameObject& corner = Element(ui, "corner", content.transform());
        UIBuilder::Rect(corner).Place(UIRect::TOP_LEFT, {0, 0}, {10, 10});
        harness.Frames(1);
        ExpectRect(ScreenBoundsOf(content), c.expected);
        const float s = canvas.scale();
        // The corner is a normal control, so unlike the insets its 10 units do follow the scale:
        // 20 pixels on the 2560 wide screen.
        ExpectRect(ScreenBoundsOf(corner),
                   {c.expected.x, c.expected.yMax() - 10 * s, 10 * s, 10 * s});
    }
    // The insets are static and would carry over into later tests in the same process. A failed
    // check inside ExpectRect does not leave this test, so the reset is still reached.
    SafeAreaInsets::Set({});
}

}  // namespace
