/*
 * Checks that the engine draws a new picture only when something visible has changed, and
 * otherwise leaves the last one on the screen. The tests compare the number of engine frames run
 * with the number of pictures the recording renderer received. Two helper structs build the
 * scenes: a small world of sprites and text, and a user interface laid over it. Each test lets the
 * scene come to rest, makes a change, and expects one more picture followed by rest. The last test
 * also demands that such resting frames allocate no memory.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/render_pass.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/scroll_view.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/widgets.h"
#include "tests/engine/allocation_count.h"

namespace {

using namespace vorra::engine;
using vorra::engine::testing::Harness;

// A camera, a card with its label as a child, and a badge that starts hidden.
struct Table {
    // Keeps a reference to the harness and plain pointers to objects its engine owns, so a Table
    // must not be used after its harness is gone.
    explicit Table(Harness& h) : harness(h) {
        Engine& engine = harness.engine();
        GameObject& cameraObject = engine.CreateObject("camera");
        cameraObject.transform().SetLocalPosition({0, 0, -10});
        camera = &cameraObject.AddComponent<Camera>();
        card = &engine.CreateObject("card");
        cardSprite = &card->AddComponent<SpriteRenderer>();
        cardSprite->sprite = Sprite::Create("card", {2, 3});
        GameObject& labelObject = engine.CreateObject("label", &card->transform());
        // The camera looks from z = -10, so z = -1 puts the label nearer to it than the card, and
        // in front.
        labelObject.transform().SetLocalPosition({0, 0, -1});
        label = &labelObject.AddComponent<Text>("7");
        badge = &engine.CreateObject("badge");
        badge->AddComponent<SpriteRenderer>().sprite = Sprite::Create("badge", {1, 1});
        // Switched off with its sprite already in place, so a test can make it appear with one
        // call.
        badge->SetActive(false);
    }
    // Counts the pictures drawn, not the frames the engine ran. The tests depend on the
    // difference: 31 engine frames with no change still give 1.
    int frames() const { return harness.backend().recorder().frames(); }

    Harness& harness;
    Camera* camera;
    GameObject* card;
    SpriteRenderer* cardSprite;
    Text* label;
    GameObject* badge;
};

TEST(Redraw, AnUnchangedScreenIsDrawnOnceAndKeepsShowing) {
    Harness harness;
    Table table(harness);
    harness.Frames(1);
    EXPECT_EQ(table.frames(), 1);
    harness.Frames(30);
    EXPECT_EQ(table.frames(), 1);
    // What the first frame drew is still what the screen shows.
    EXPECT_EQ(harness.ShownTexts(), std::vector<std::string>{"7"});
    // The card is the one quad. The label is recorded among the texts, and the badge is switched
    // off.
    EXPECT_EQ(harness.backend().recorder().quads().size(), 1u);
    EXPECT_EQ(harness.engine().lastFrame().spriteCount(), 1);
    EXPECT_EQ(harness.engine().lastFrame().textCount(), 1);
}

TEST(Redraw, EveryVisibleChangeIsDrawnOnceThenTheScreenRestsAgain) {
    // Each case pairs a change with a check of the new picture, since a redraw that still showed
    // the old state would satisfy the count alone.
    struct Case {
        const char* what;
        std::function<void(Table&)> change;
        std::function<bool(const RecordingRenderer&)> shows;  // the new picture is on screen
    };
    // Builds a check on the number of sprites; texts are recorded apart. The scene starts with
    // one, the card, so showing the badge gives 2 and hiding the card gives 0.
    const auto quadCount = [](size_t n) {
        return [n](const RecordingRenderer& r) { return r.quads().size() == n; };
    };
    // The label stands in the middle of the view, so its anchor follows the screen: at a width of
    // 800 it is at x = 400.
    const std::vector<Case> cases = {
        {"text", [](Table& t) { t.label->text.assign(1, '8'); },
         [](const RecordingRenderer& r) { return r.texts().at(0).text == "8"; }},
        {"text colour", [](Table& t) { t.label->color = Color::black(); },
         [](const RecordingRenderer& r) { return r.texts().at(0).color == Color::black(); }},
        {"sprite colour", [](Table& t) { t.cardSprite->color = Color(1, 0, 0); },
         [](const RecordingRenderer& r) { return r.quads().at(0).color == Color(1, 0, 0); }},
        {"position of the parent",
         [](Table& t) {
             // Moves the card only. The check looks at the label, which must be carried along as
             // its child.
             t.card->transform().SetLocalPosition({1, 0, 0});
         },
         [](const RecordingRenderer& r) { return r.texts().at(0).anchor.x > 640; }},
        {"drawing order only",  // the label goes behind its card, in the same place
         [](Table& t) {
             // Position and content on the screen stay the same and only the depth changes, so
             // comparing the items without their order would miss it.
             t.label->transform().SetLocalPosition({0, 0, 1});
         },
         [](const RecordingRenderer& r) { return r.quads().size() == 1 && r.texts().size() == 1; }},
        {"object enabled", [](Table& t) { t.badge->SetActive(true); }, quadCount(2)},
        {"object disabled", [](Table& t) { t.card->SetActive(false); }, quadCount(0)},
        {"component disabled", [](Table& t) { t.cardSprite->SetEnabled(false); }, quadCount(0)},
        {"sprite made transparent", [](Table& t) { t.cardSprite->color.a = 0; }, quadCount(0)},
        {"object destroyed", [](Table& t) { t.harness.engine().Destroy(*t.card); }, quadCount(0)},
        {"object created",
         [](Table& t) {
             t.harness.engine().CreateObject("new").AddComponent<SpriteRenderer>().sprite =
                 Sprite::Create("new", {1, 1});
         },
         quadCount(2)},
        {"background colour", [](Table& t) { t.camera->backgroundColor = Color::white(); },
         [](const RecordingRenderer& r) { return r.background() == Color::white(); }},
        {"screen size", [](Table& t) { t.harness.backend().Resize(800, 600); },
         [](const RecordingRenderer& r) { return r.texts().at(0).anchor.x == 400; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene for each case, so that no change carries over into the next and the counts
        // start from zero.
        Harness harness;
        Table table(harness);
        harness.Frames(3);
        // An assertion that stops the test, as the counts below mean nothing unless the scene was
        // at rest before the change.
        ASSERT_EQ(table.frames(), 1);
        c.change(table);
        harness.Frames(1);
        EXPECT_EQ(table.frames(), 2);
        EXPECT_TRUE(c.shows(harness.backend().recorder()));
        // More frames without a change must add no picture, so the count stays at 2.
        harness.Frames(5);
        EXPECT_EQ(table.frames(), 2);
    }
}

TEST(Redraw, ChangesThatShowNothingNewDrawNothing) {
    Harness harness;
    Table table(harness);
    harness.Frames(1);
    // Undone within the frame.
    table.label->text.assign(1, '9');
    // The text was written twice but ends as it began. What counts is what would be drawn at the
    // frame, not that something was written.
    table.label->text.assign(1, '7');
    // On an object that is not shown.
    table.badge->GetComponent<SpriteRenderer>()->color = Color(0, 1, 0);
    // The badge is inactive, so neither its new colour nor its new place can be seen.
    table.badge->transform().SetLocalPosition({3, 3, 0});
    // An object with nothing to draw.
    harness.engine().CreateObject("empty").transform().SetLocalPosition({1, 1, 0});
    harness.Frames(3);
    EXPECT_EQ(table.frames(), 1);
}

TEST(Redraw, TheRendererCanAskForTheSamePictureAgain) {
    Harness harness;
    Table table(harness);
    harness.Frames(2);
    // Makes the renderer ask for the picture again although the scene is unchanged. The request
    // holds for one frame, after which the count rests at 2.
    harness.backend().recorder().Invalidate();
    harness.Frames(1);
    EXPECT_EQ(table.frames(), 2);
    EXPECT_EQ(harness.ShownTexts(), std::vector<std::string>{"7"});
    harness.Frames(2);
    EXPECT_EQ(table.frames(), 2);
}

// The table with a screen-space layer on top: a bar with a button, and a scroll view of a
// long text in a panel.
struct Screen {
    // Expects a table whose engine is running, and adds to the same engine, so world and interface
    // are drawn into one picture.
    explicit Screen(Table& table) : ui(table.harness.engine()) {
        Canvas& canvas = ui.CreateCanvas("ui");
        GameObject& bar = ui.CreatePanel("bar", canvas.transform());
        UIBuilder::Rect(bar).StretchWidth(1, 64);
        button = &ui.CreateButton("menu", bar.transform(), "Menu");
        UIBuilder::Rect(button->gameObject()).Place(UIRect::LEFT, {20, 0}, {160, 48});
        GameObject& panel = ui.CreatePanel("panel", canvas.transform());
        UIBuilder::Rect(panel).Place(UIRect::RIGHT, {-20, 0}, {400, 400});
        auto parts = ui.CreateScrollView("scroll", panel.transform());
        scroll = &parts.view;
        std::string story;
        // Thirty sentences are meant to overflow the 400 by 400 panel. A text that fitted would
        // leave nothing to scroll, and the scrolling case would then show no change.
        for (int i = 0; i < 30; ++i) {
            story += "Ein langer Text, der umbricht und gescrollt wird. ";
        }
        label = &ui.CreateLabel("story", parts.content.transform(), story);
    }
    UIBuilder ui;
    Button* button = nullptr;
    ScrollView* scroll = nullptr;
    Text* label = nullptr;
};

// Only queues the event. It takes effect in the next frame the caller runs.
void Inject(Harness& harness, InputEvent::Type type, Vector2 at) {
    InputEvent event;
    event.type = type;
    event.position = at;
    harness.backend().Inject(event);
}

TEST(Redraw, AnIdleCanvasIsDrawnOnceAndEachChangeOnce) {
    struct Case {
        const char* what;
        std::function<void(Table&, Screen&)> change;
    };
    const std::vector<Case> cases = {
        {"a label", [](Table&, Screen& s) { s.label->text += "!"; }},
        {"the pointer over a button",
         [](Table& t, Screen& s) {
             // Read after the scene has run its frames, so the button has its final place. A
             // canvas position serves directly as a pointer position.
             const Vector2 at = s.button->transform().position().xy();
             Inject(t.harness, InputEvent::Type::PointerMove, at);
         }},
        {"the scroll position",
         [](Table&, Screen& s) {
             // Moves the content without changing any text, so the redraw has to come from the new
             // scroll position.
             s.scroll->ScrollBy({0, 40});
         }},
        {"the keyboard focus", [](Table&, Screen& s) { s.button->Focus(); }},
        {"the screen size", [](Table& t, Screen&) { t.harness.backend().Resize(1024, 768); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness harness;
        Table table(harness);
        Screen screen(table);
        // One picture for thirty frames also shows that laying out the interface does not cause a
        // second one.
        harness.Frames(30);
        ASSERT_EQ(table.frames(), 1);
        c.change(table, screen);
        harness.Frames(1);
        EXPECT_EQ(table.frames(), 2);
        harness.Frames(5);
        EXPECT_EQ(table.frames(), 2);
    }
}

TEST(Redraw, ASteadyFrameAllocatesNothing) {
    Harness harness;
    Table table(harness);
    Screen screen(table);
    // Focus and a pointer over the button put both highlights into the resting scene, so their
    // upkeep is measured too.
    screen.button->Focus();
    const Vector2 over = screen.button->transform().position().xy();
    Inject(harness, InputEvent::Type::PointerMove, over);
    // A warm-up: the first frames may allocate while buffers grow to their working size. Only what
    // comes after is counted.
    harness.Frames(20);
    const long before = AllocationCount();
    // If allocations were not being counted, both readings would be zero and the comparison below
    // would pass without testing anything.
    ASSERT_GT(before, 0);  // the count is live
    harness.Frames(30);
    EXPECT_EQ(AllocationCount() - before, 0);
    // Moving the pointer about over the same button costs no allocation either.
    Inject(harness, InputEvent::Type::PointerMove, over + Vector2(3, 0));
    // This first move is not measured. The count is read after it, so whatever a first move has to
    // set up is left out.
    harness.Frames(1);
    const long moved = AllocationCount();
    Inject(harness, InputEvent::Type::PointerMove, over + Vector2(5, 1));
    harness.Frames(1);
    // Covers the second move as a whole, from queuing the event to the end of the frame that
    // handles it.
    EXPECT_EQ(AllocationCount() - moved, 0);
}

}  // namespace
