/*
 * Drives the UI and input system through simulated pointer, wheel, key and back key events, and
 * checks who receives them, in which order, and what the widgets then show. Most tests rest on a
 * stage with a world card under the screen's centre and a canvas above it; handlers write into a
 * shared log, so the order of delivery becomes a list that can be compared. The routing tests
 * build a separate stage per table row, while the focus tests extend the stage with a fixed layout
 * of widgets. Scroll view tests work out positions from item heights and gaps. Input and layout
 * take effect in frames, so a frame is usually run after building and before looking.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/capabilities.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/screen_bounds.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/text.h"
#include "platform/engine/time.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/scroll_view.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/widgets.h"

namespace {

using namespace vorra::engine;
using vorra::engine::testing::Harness;
using Log = std::vector<std::string>;

// Writes the pointer events it gets into a shared log; with `use` it takes the click.
class Recorder final : public Component, public IPointerDownHandler, public IPointerClickHandler {
  public:
    // The log is kept by reference, so several recorders can write into one list and the order
    // between them is preserved.
    Recorder(std::string label, Log& log, bool use = false)
        : label_(std::move(label)), log_(log), use_(use) {}
    void OnPointerDown(PointerEventData&) override { log_.push_back(label_ + " down"); }
    void OnPointerClick(PointerEventData& data) override {
        log_.push_back(label_ + " click");
        // Only the click is used up, never the press, so the two events of one tap can take
        // different ways through the layers.
        if (use_) {
            data.Use();
        }
    }

  private:
    std::string label_;
    Log& log_;
    bool use_;
};

// Logs its label even when it declines, which makes the log show who was asked and not just who
// took the key.
class BackHandler final : public Component, public IBackKeyHandler {
  public:
    BackHandler(std::string label, Log& log, bool take)
        : label_(std::move(label)), log_(log), take_(take) {}
    bool OnBackKey() override {
        log_.push_back(label_);
        return take_;
    }

  private:
    std::string label_;
    Log& log_;
    bool take_;
};

// Takes one key and declines the others, but logs whatever key press it is offered as label and
// key number. The release of its key is claimed as well, without a second log entry.
class KeyTaker final : public Component, public IKeyHandler {
  public:
    KeyTaker(std::string label, Log& log, KeyCode takes)
        : label_(std::move(label)), log_(log), takes_(takes) {}
    bool OnKey(const KeyEvent& event) override {
        if (event.down) {
            log_.push_back(label_ + " " + std::to_string(static_cast<int>(event.key)));
        }
        return event.key == takes_;
    }

  private:
    std::string label_;
    Log& log_;
    KeyCode takes_;
};

// Stands for game code that polls the keyboard in Update instead of handling events. It writes
// "poller" when the back key, seen here as Escape, was not taken by a handler before.
class BackPoller final : public Component {
  public:
    explicit BackPoller(Log& log) : log_(log) {}
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Escape)) {
            log_.push_back("poller");
        }
    }

  private:
    Log& log_;
};

// A world with a card under the screen's centre and a canvas above it.
struct Stage {
    // The builder gets the engine of the harness, so harness has to be declared before ui.
    Stage() : ui(harness.engine()) {
        GameObject& camera = harness.engine().CreateObject("camera");
        camera.AddComponent<Camera>().orthographicSize = 5;
        camera.transform().SetLocalPosition({0, 0, -10});
        GameObject& card = harness.engine().CreateObject("card");
        // The collider is 2 by 2 around the world origin, which the camera shows at the screen's
        // centre. A tap on CENTRE therefore reaches the card unless some UI takes it.
        card.AddComponent<BoxCollider2D>().size = {2, 2};
        card.AddComponent<Recorder>("card", log);
        canvas = &ui.CreateCanvas("ui");
    }
    // A control over the screen's centre.
    GameObject& Cover(const char* name, Transform& parent, Vector2 size = {300, 300}) {
        // Creates a bare element with no image and no handler. The tests add what they need to
        // make it stop, pass or ignore the pointer.
        GameObject& object = ui.CreateElement(name, parent);
        UIBuilder::Rect(object).Place(UIRect::CENTER, {0, 0}, size);
        return object;
    }
    void Inject(InputEvent::Type type, Vector2 screen, Vector2 scroll = {}) {
        InputEvent event;
        event.type = type;
        event.position = screen;
        event.scroll = scroll;
        harness.backend().Inject(event);
        // One frame per event, so each event is processed before the next one arrives and before
        // the caller looks at the result.
        harness.Frames(1);
    }
    static Rect Bounds(const GameObject& object) {
        const std::optional<Rect> bounds = ScreenBoundsOf(object);
        // An object without screen bounds is reported by name, and the empty rectangle returned
        // below lets the test go on instead of reading an empty optional.
        EXPECT_TRUE(bounds.has_value()) << object.name();
        return bounds.value_or(Rect());
    }

    static constexpr Vector2 CENTRE{640, 360};
    Harness harness;
    UIBuilder ui;
    Canvas* canvas = nullptr;
    Log log;
};

// Inherits the stage, so test bodies can use harness, ui, canvas and log directly. Table-driven
// tests make further stages of their own.
class UIInputTest : public ::testing::Test, public Stage {};

TEST_F(UIInputTest, PointerEventsGoDownTheLayerStackUntilTaken) {
    struct Case {
        const char* name;
        std::function<void(Stage&)> build;
        Log expected;
    };
    const std::vector<Case> cases = {
        {"nothing above: the world", [](Stage&) {}, {"card down", "card click"}},
        {"a panel stops the pointer without a handler",
         [](Stage& t) { t.Cover("panel", t.canvas->transform()).AddComponent<UIImage>(); },
         {}},
        {"a panel that ignores the pointer is transparent",
         [](Stage& t) {
             GameObject& panel = t.Cover("panel", t.canvas->transform());
             panel.AddComponent<UIImage>();
             // The same panel with an image stopped the pointer in the case before; the filter on
             // its rect is the one difference.
             UIBuilder::Rect(panel).mouseFilter = MouseFilter::Ignore;
         },
         {"card down", "card click"}},
        {"a passing overlay handles the event and lets it on",
         [](Stage& t) {
             GameObject& overlay = t.Cover("overlay", t.canvas->transform());
             overlay.AddComponent<Recorder>("overlay", t.log);
             // With Pass the overlay gets the event first and the card after it. The expected log
             // alternates because the press travels through the layers completely before the click
             // does.
             UIBuilder::Rect(overlay).mouseFilter = MouseFilter::Pass;
         },
         {"overlay down", "card down", "overlay click", "card click"}},
        {"a passing overlay that uses the click ends it",
         [](Stage& t) {
             GameObject& overlay = t.Cover("overlay", t.canvas->transform());
             // The recorder uses the click but not the press, so the card still logs its down and
             // then misses the click.
             overlay.AddComponent<Recorder>("overlay", t.log, true);
             UIBuilder::Rect(overlay).mouseFilter = MouseFilter::Pass;
         },
         {"overlay down", "card down", "overlay click"}},
        {"a label never steals its button's click",
         [](Stage& t) {
             Button& button = t.ui.CreateButton("button", t.canvas->transform(), "Play",
                                                [&t] { t.log.push_back("button click"); });
             // The tap hits the middle of the button, where its label is. The click must still
             // count for the button, and the card below must get nothing.
             UIBuilder::Rect(button.gameObject()).Place(UIRect::CENTER, {0, 0}, {300, 100});
         },
         {"button click"}},
        {"a higher canvas covers a lower one",
         [](Stage& t) {
             Button& button = t.ui.CreateButton("button", t.canvas->transform(), "Play",
                                                [&t] { t.log.push_back("button click"); });
             UIBuilder::Rect(button.gameObject()).Place(UIRect::CENTER, {0, 0}, {300, 100});
             // The sort order of 5 puts this canvas above the first one. Its sheet has an image
             // but no handler, and still keeps the tap from the button.
             Canvas& top = t.ui.CreateCanvas("top", 5);
             t.Cover("sheet", top.transform()).AddComponent<UIImage>();
         },
         {}},
        {"a modal canvas blocks everything below, also where it has no control",
         [](Stage& t) {
             t.Cover("panel", t.canvas->transform()).AddComponent<Recorder>("panel", t.log);
             Canvas& dialog = t.ui.CreateCanvas("dialog", 5);
             dialog.modal = true;
             GameObject& corner = t.ui.CreateElement("corner", dialog.transform());
             // The dialog's control is far from the tapped centre, so what stops the panel and the
             // card here is the modal flag alone and not a hit on a control.
             UIBuilder::Rect(corner).Place(UIRect::TOP_RIGHT, {0, 0}, {50, 50});
             corner.AddComponent<UIImage>();
         },
         {}},
        {"a modal group blocks what is drawn before it",
         [](Stage& t) {
             t.Cover("panel", t.canvas->transform()).AddComponent<Recorder>("panel", t.log);
             // Created after the panel under the same parent and so drawn after it, which puts the
             // panel below the modal group.
             GameObject& dialog = t.ui.CreateElement("dialog", t.canvas->transform());
             UIBuilder::Rect(dialog).Place(UIRect::TOP_RIGHT, {0, 0}, {50, 50});
             dialog.AddComponent<CanvasGroup>().modal = true;
         },
         {}},
        {"controls drawn above a modal group still get the pointer",
         [](Stage& t) {
             GameObject& dialog = t.ui.CreateElement("dialog", t.canvas->transform());
             dialog.AddComponent<CanvasGroup>().modal = true;
             // The reverse order of the case before: the toast comes after the dialog and is drawn
             // above it. It gets both events, while the card stays blocked.
             t.Cover("toast", t.canvas->transform()).AddComponent<Recorder>("toast", t.log);
         },
         {"toast down", "toast click"}},
        {"a group that does not block raycasts lets the pointer through",
         [](Stage& t) {
             GameObject& panel = t.Cover("panel", t.canvas->transform());
             panel.AddComponent<UIImage>();
             // Takes precedence over the image, which would otherwise stop the pointer.
             panel.AddComponent<CanvasGroup>().blocksRaycasts = false;
         },
         {"card down", "card click"}},
        {"a disabled button still blocks the world",
         [](Stage& t) {
             Button& button = t.ui.CreateButton("button", t.canvas->transform(), "Play",
                                                [&t] { t.log.push_back("button click"); });
             UIBuilder::Rect(button.gameObject()).Place(UIRect::CENTER, {0, 0}, {300, 100});
             // Not interactable is different from not blocking: the button ignores the click but
             // still covers the card, so the log stays empty.
             button.gameObject().AddComponent<CanvasGroup>().interactable = false;
         },
         {}},
        {"a hidden canvas takes no part",
         [](Stage& t) {
             Canvas& top = t.ui.CreateCanvas("top", 5);
             t.Cover("sheet", top.transform()).AddComponent<UIImage>();
             top.gameObject().SetActive(false);
         },
         {"card down", "card click"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new stage per row, so that neither controls nor log entries of one case reach the
        // next. The build functions take it as a parameter for the same reason.
        Stage t;
        c.build(t);
        // Gives the new controls a frame before the tap looks for them.
        t.harness.Frames(1);
        t.harness.TapScreen(CENTRE);
        EXPECT_EQ(t.log, c.expected);
    }
}

TEST_F(UIInputTest, AModalGroupKeepsItsOwnControlsWorking) {
    Cover("panel", canvas->transform()).AddComponent<Recorder>("panel", log);
    GameObject& dialog = ui.CreateElement("dialog", canvas->transform());
    dialog.AddComponent<CanvasGroup>().modal = true;
    Button& ok = ui.CreateButton("ok", dialog.transform(), "OK", [&] { log.push_back("ok"); });
    UIBuilder::Rect(ok.gameObject()).Place(UIRect::BOTTOM, {0, 100}, {200, 60});
    harness.Frames(1);
    // The button is placed 100 above the bottom edge and is 60 high, so y = 100 + 30 hits its
    // middle. The second tap goes to the panel, which is below the modal group.
    harness.TapScreen({640, 130});
    harness.TapScreen(CENTRE);
    EXPECT_EQ(log, Log{"ok"});
    // Closed, the dialog blocks nothing.
    dialog.SetActive(false);
    harness.TapScreen(CENTRE);
    EXPECT_EQ(log, (Log{"ok", "panel down", "panel click"}));
}

TEST_F(UIInputTest, WidgetsShowHoverPressedAndDisabledStates) {
    Button& button = ui.CreateButton("button", canvas->transform(), "Play");
    UIBuilder::Rect(button.gameObject()).Place(UIRect::CENTER, {0, 0}, {300, 100});
    std::vector<SelectionState> states;
    // Records changes of state, which also catches a state that is passed through or announced
    // twice, something the single checks between the events would miss.
    button.onStateChanged.AddListener([&](SelectionState s) { states.push_back(s); });
    const UIImage& body = *button.gameObject().GetComponent<UIImage>();
    harness.Frames(1);
    Inject(InputEvent::Type::PointerMove, CENTRE);
    EXPECT_EQ(button.state(), SelectionState::Highlighted);
    EXPECT_EQ(body.tint, button.colors.highlighted);
    Inject(InputEvent::Type::PointerDown, CENTRE);
    EXPECT_EQ(button.state(), SelectionState::Pressed);
    Inject(InputEvent::Type::PointerMove, {100, 100});  // held, outside
    EXPECT_EQ(button.state(), SelectionState::Normal);
    Inject(InputEvent::Type::PointerMove, CENTRE);
    // The pointer is over the button when it is released, so the state falls back to highlighted
    // and not to normal.
    Inject(InputEvent::Type::PointerUp, CENTRE);
    EXPECT_EQ(button.state(), SelectionState::Highlighted);
    // A group above that is not interactable disables it in the next frame.
    button.gameObject().AddComponent<CanvasGroup>().interactable = false;
    harness.Frames(1);
    EXPECT_EQ(button.state(), SelectionState::Disabled);
    EXPECT_EQ(body.tint, button.colors.disabled);
    // The second Pressed comes from moving back over the button while the pointer is still held;
    // this list is the one place where that step is checked.
    EXPECT_EQ(states,
              (std::vector<SelectionState>{SelectionState::Highlighted, SelectionState::Pressed,
                                           SelectionState::Normal, SelectionState::Pressed,
                                           SelectionState::Highlighted, SelectionState::Disabled}));
}

TEST_F(UIInputTest, AWorldButtonTintsItsSpriteAndKeepsTheScreensColour) {
    GameObject& object = harness.engine().CreateObject("world button");
    // Far enough to the side that the 2 wide button, from x = 3 to 5, does not overlap the card's
    // collider, which ends at x = 1.
    object.transform().SetLocalPosition({4, 0, -1});
    object.AddComponent<BoxCollider2D>().size = {2, 1};
    auto& sprite = object.AddComponent<SpriteRenderer>();
    sprite.sprite = Sprite::Create("button", {2, 1});
    // Set before the button is added, so this is the base colour that the state colours are
    // multiplied with. A base other than white shows whether the tint replaces it or scales it.
    sprite.color = Color(0.5f, 1, 1);
    Button& button = object.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    harness.Frames(1);
    const Vector2 at = harness.WorldToScreen({4, 0});
    Inject(InputEvent::Type::PointerMove, at);
    EXPECT_EQ(button.state(), SelectionState::Highlighted);
    EXPECT_NEAR(sprite.color.r, 0.5f * button.colors.highlighted.r, 1e-5);
    Inject(InputEvent::Type::PointerMove, {10, 10});
    // Exact comparison: leaving must bring back the stored base colour. Dividing the tint out
    // again, or tinting the tinted colour, could drift a little with each hover.
    EXPECT_EQ(sprite.color, Color(0.5f, 1, 1));
    harness.TapScreen(at);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIInputTest, ScrolledOutItemsAreNeitherDrawnNorHit) {
    GameObject& area = Cover("area", canvas->transform(), {300, 170});
    auto parts = ui.CreateScrollView("list", area.transform());
    Log clicks;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "item " + std::to_string(i);
        // The name is captured by value because the loop variable is gone by the time a click
        // happens; the list outlives the taps and is captured by reference.
        ui.CreateButton(name, parts.content.transform(), name,
                        [&clicks, name] { clicks.push_back(name); });
    }
    harness.Frames(1);
    // 56 high with gaps of 12: item 2 runs from 136 to 192 below the top, so the viewport
    // (170 high) cuts it 22 units above its bottom edge; item 3 is wholly out.
    const Rect viewport = Bounds(parts.viewport.gameObject());
    EXPECT_TRUE(harness.IsShown("item 2"));
    EXPECT_FALSE(harness.IsShown("item 3"));
    harness.TapScreen({viewport.center().x, viewport.yMin() + 4});  // item 2, inside
    // This point is 174 below the top, still within item 2's own range of 136 to 192 but outside
    // the 170 high viewport. Hit testing has to respect the clipping, so the expected list holds a
    // single click.
    harness.TapScreen({viewport.center().x, viewport.yMin() - 4});  // item 2, cut away
    EXPECT_EQ(clicks, Log{"item 2"});

    // The wheel scrolls by 60 a step and stops at the end.
    Inject(InputEvent::Type::Scroll, viewport.center(), {0, -1});
    EXPECT_EQ(parts.view.scrollPosition().y, 60);
    // Twenty more steps of 60 ask for far more than the list has, which shows that the position is
    // clamped.
    for (int i = 0; i < 20; ++i) {
        Inject(InputEvent::Type::Scroll, viewport.center(), {0, -1});
    }
    // Ten items and nine gaps minus the viewport: 560 + 108 - 170 = 498.
    const float end = 10 * 56 + 9 * 12 - 170;
    EXPECT_EQ(parts.view.maxScroll().y, end);
    EXPECT_EQ(parts.view.scrollPosition().y, end);
    EXPECT_FALSE(harness.IsShown("item 0"));
    EXPECT_TRUE(harness.IsShown("item 9"));
    clicks.clear();
    // At the end, item 9 fills the lowest 56 units of the viewport, so 20 above the bottom edge is
    // on it.
    harness.TapScreen({viewport.center().x, viewport.yMin() + 20});
    EXPECT_EQ(clicks, Log{"item 9"});
    // The wheel outside the view does nothing to it.
    Inject(InputEvent::Type::Scroll, {50, 50}, {0, 1});
    // The step was towards the top, so it would have shown: at the end of the list a step the
    // other way would be swallowed by the clamp.
    EXPECT_EQ(parts.view.scrollPosition().y, end);
}

TEST_F(UIInputTest, DraggingScrollsInsteadOfClickingAndTheBarFollowsTheHandle) {
    GameObject& area = Cover("area", canvas->transform(), {300, 200});
    auto parts = ui.CreateScrollView("list", area.transform());
    // Without this the list would glide on after the release and the exact check for 100 would
    // fail.
    parts.view.inertia = false;
    Log clicks;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "item " + std::to_string(i);
        ui.CreateButton(name, parts.content.transform(), name,
                        [&clicks, name] { clicks.push_back(name); });
    }
    harness.Frames(1);
    const Rect viewport = Bounds(parts.viewport.gameObject());
    // Pressed on item 1 and pulled up by 100 pixels: the content follows, nothing clicks,
    // and the button lets go of its pressed look once the drag begins.
    const Vector2 start(viewport.center().x, viewport.yMax() - 90);
    const Button& item =
        *harness.Get("ui/area/list/Viewport/Content/item 1").GetComponent<Button>();
    Inject(InputEvent::Type::PointerDown, start);
    EXPECT_TRUE(item.pressed());
    for (int step = 1; step <= 5; ++step) {
        Inject(InputEvent::Type::PointerMove, start + Vector2(0, 20.0f * static_cast<float>(step)));
        // Holds from the first step on, so a move of 20 pixels already counts as a drag.
        EXPECT_FALSE(item.pressed());
    }
    Inject(InputEvent::Type::PointerUp, start + Vector2(0, 100));
    EXPECT_NEAR(parts.view.scrollPosition().y, 100, 1e-3);
    EXPECT_TRUE(clicks.empty());
    harness.Frames(1);
    // The bar shows the position as a share of the scroll range. Here the range is 668 - 200 =
    // 468, which makes the value about 0.21.
    EXPECT_NEAR(parts.scrollbar.value(), 100 / parts.view.maxScroll().y, 1e-4);
    // The bar's handle dragged to the bottom of its track scrolls to the end.
    const Rect handle = Bounds(parts.scrollbar.handle->gameObject());
    const Rect track = Bounds(parts.scrollbar.gameObject());
    // The target is 50 beyond the track, so the handle must stop at the track's end while the
    // pointer goes further.
    harness.DragScreen(handle.center(), {handle.center().x, track.yMin() - 50}, 4);
    EXPECT_EQ(parts.view.scrollPosition().y, parts.view.maxScroll().y);
    harness.Frames(1);
    const Rect moved = Bounds(parts.scrollbar.handle->gameObject());
    EXPECT_NEAR(moved.yMin(), track.yMin(), 0.01);
    // The handle may move but not change its size, as neither the content nor the viewport has
    // changed.
    EXPECT_NEAR(moved.height, handle.height, 0.01);
}

TEST_F(UIInputTest, TheBackKeyGoesToTheTopmostHandlerThatTakesIt) {
    struct Case {
        const char* name;
        std::function<void(Stage&)> build;
        Log expected;
    };
    // The return type is written out because a lambda would otherwise deduce a plain GameObject
    // and try to return a copy. A case needs the real object to hide it.
    const auto dialog = [](Stage& t, int sort, bool take) -> GameObject& {
        Canvas& layer = t.ui.CreateCanvas("dialog", sort);
        layer.gameObject().AddComponent<BackHandler>("dialog", t.log, take);
        return layer.gameObject();
    };
    // A handler on a world object without a canvas. It always takes the key, so where it is asked
    // the poller sees nothing.
    const auto table = [](Stage& t) {
        t.harness.engine().CreateObject("table").AddComponent<BackHandler>("table", t.log, true);
    };
    const std::vector<Case> cases = {
        {"nobody handles it: the pollers see it", [](Stage&) {}, {"poller"}},
        {"an open dialog closes before the table asks",
         [&](Stage& t) {
             table(t);
             dialog(t, 10, true);
         },
         {"dialog"}},
        {"a dialog that declines passes it to the table",
         [&](Stage& t) {
             table(t);
             dialog(t, 10, false);
         },
         {"dialog", "table"}},
        {"a hidden dialog is not asked",
         [&](Stage& t) {
             table(t);
             // The handler would take the key if asked, so an entry "dialog" in the log would show
             // that hidden objects are still considered.
             dialog(t, 10, true).SetActive(false);
         },
         {"table"}},
        {"the higher canvas first, whatever the order of creation",
         [&](Stage& t) {
             // All three handlers decline, so the key runs through the whole stack and ends at the
             // poller. The screen's handler is on the lower canvas and comes last among them.
             dialog(t, 20, false);
             dialog(t, 10, false);
             t.canvas->gameObject().AddComponent<BackHandler>("screen", t.log, false);
         },
         {"dialog", "dialog", "screen", "poller"}},
        {"within a canvas the later-drawn handler first",
         [&](Stage& t) {
             t.ui.CreateElement("menu", t.canvas->transform())
                 .AddComponent<BackHandler>("menu", t.log, false);
             // The popup is created after the menu and so drawn over it, which is why it is asked
             // first.
             t.ui.CreateElement("popup", t.canvas->transform())
                 .AddComponent<BackHandler>("popup", t.log, false);
         },
         {"popup", "menu", "poller"}},
        {"a modal layer keeps it from everything below, pollers too",
         [&](Stage& t) {
             table(t);
             // This canvas has no handler at all. Being modal is enough to end the key's way, so
             // neither the table nor the poller logs anything.
             t.ui.CreateCanvas("modal", 10).modal = true;
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage t;
        // Present in every case, so an expected list without "poller" also states that the key was
        // kept from the polling code.
        t.harness.engine().CreateObject("poller").AddComponent<BackPoller>(t.log);
        c.build(t);
        t.harness.Frames(1);
        t.harness.PressBack();
        t.harness.Frames(2);
        EXPECT_EQ(t.log, c.expected);
    }
}

// Four buttons in a square, a slider below them and a toggle below that, on a canvas
// without scaling.
class FocusTest : public UIInputTest {
  protected:
    FocusTest() {
        const char* names[] = {"a", "b", "c", "d"};
        for (int i = 0; i < 4; ++i) {
            // The index is captured by value, since the loop has ended long before a button is
            // clicked. Button 0 logs "a", button 3 logs "d".
            Button& button = ui.CreateButton(names[i], canvas->transform(), names[i], [this, i] {
                log.push_back(std::string(1, static_cast<char>('a' + i)));
            });
            // Even indices go left and odd ones right, the first two in the upper row: a (-150,
            // 150), b (150, 150), c (-150, 50), d (150, 50). The arrow key tests depend on this
            // layout.
            UIBuilder::Rect(button.gameObject())
                .Place(UIRect::CENTER, {i % 2 == 0 ? -150.0f : 150.0f, i < 2 ? 150.0f : 50.0f},
                       {200, 56});
            buttons.push_back(&button);
        }
        slider = &ui.CreateSlider("slider", canvas->transform(), 0, 10, 5);
        slider->wholeNumbers = true;
        UIBuilder::Rect(slider->gameObject()).Place(UIRect::CENTER, {0, -50}, {400, 40});
        toggle = &ui.CreateToggle("toggle", canvas->transform(), "Sound");
        UIBuilder::Rect(toggle->gameObject()).Place(UIRect::CENTER, {0, -150}, {300, 48});
        // Runs a frame so that the layout has been processed before a test navigates by position.
        harness.Frames(1);
    }
    // Returns "none" instead of failing when nothing has the focus, so a lost focus appears as a
    // readable mismatch.
    std::string Focused() {
        const Selectable* focused = harness.engine().input().focused();
        return focused != nullptr ? focused->gameObject().name() : "none";
    }
    std::vector<Button*> buttons;
    Slider* slider = nullptr;
    Toggle* toggle = nullptr;
};

TEST_F(FocusTest, TabAndArrowsMoveTheFocusToTheNeighbour) {
    struct Step {
        KeyCode key;
        const char* focused;
    };
    // The steps continue from one another. Tab follows the order of creation and wraps from the
    // toggle to a; arrows go by position. Down on the lowest widget leaves the focus where it is,
    // and Up from the slider, which is centred below c and d, lands on c.
    const std::vector<Step> steps = {
        {KeyCode::Tab, "a"},       {KeyCode::Tab, "b"},       {KeyCode::Down, "d"},
        {KeyCode::Left, "c"},      {KeyCode::Up, "a"},        {KeyCode::Right, "b"},
        {KeyCode::Down, "d"},      {KeyCode::Down, "slider"}, {KeyCode::Down, "toggle"},
        {KeyCode::Down, "toggle"}, {KeyCode::Up, "slider"},   {KeyCode::Up, "c"},
        {KeyCode::Tab, "d"},       {KeyCode::Tab, "slider"},  {KeyCode::Tab, "toggle"},
        {KeyCode::Tab, "a"},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        // The step number is traced because the same key occurs many times in the table.
        SCOPED_TRACE("step " + std::to_string(i));
        harness.PressKey(steps[i].key);
        EXPECT_EQ(Focused(), steps[i].focused);
    }
}

TEST_F(FocusTest, TheFocusedWidgetTakesReturnSpaceAndArrowsAndTheRingShowsIt) {
    // Polls three of the keys used below. If the focused widget takes a key, the poller must not
    // see it, so the number of entries in polled may not grow after the first Return.
    struct KeyWatcher final : Component {
        Log* log = nullptr;
        void Update() override {
            for (KeyCode key : {KeyCode::Tab, KeyCode::Return, KeyCode::Left}) {
                if (Input::GetKeyDown(key)) {
                    log->push_back("polled " + std::to_string(static_cast<int>(key)));
                }
            }
        }
    };
    Log polled;
    harness.engine().CreateObject("watcher").AddComponent<KeyWatcher>().log = &polled;
    harness.PressKey(KeyCode::Return);  // nothing focused: the pollers have it
    EXPECT_EQ(polled.size(), 1u);
    harness.PressKey(KeyCode::Tab);
    harness.PressKey(KeyCode::Return);
    EXPECT_EQ(log, Log{"a"});
    EXPECT_EQ(polled.size(), 1u);

    // The ring: an outline in the accent colour around the focused button.
    const Rect button = Bounds(buttons[0]->gameObject());
    bool ring = false;
    for (const ScreenQuad& quad : harness.backend().recorder().quads()) {
        // The ring is recognised by its looks: an outline in the accent colour, a fully
        // transparent fill, and corners that lie outside the button on the left and the right.
        ring = ring || (quad.outlineColor == ui.style().accent && quad.color.a == 0 &&
                        quad.corners[0].x < button.xMin() && quad.corners[2].x > button.xMax());
    }
    EXPECT_TRUE(ring);
    EXPECT_EQ(buttons[0]->state(), SelectionState::Selected);

    slider->Focus();
    harness.PressKey(KeyCode::Right);
    harness.PressKey(KeyCode::Right);
    harness.PressKey(KeyCode::Left);
    // Starts at 5 and moves by 1 per key: 5 + 1 + 1 - 1 = 6. The arrows change the value here and
    // do not move the focus.
    EXPECT_EQ(slider->value(), 6);
    EXPECT_EQ(Focused(), "slider");
    toggle->Focus();
    harness.PressKey(KeyCode::Space);
    EXPECT_TRUE(toggle->isOn());
    // Still the one entry from the very first Return, so the slider kept Left from the poller as
    // well.
    EXPECT_EQ(polled.size(), 1u);
}

TEST_F(FocusTest, NavigationSkipsWhatCannotBeUsedAndStaysInsideAModalDialog) {
    // Disables b, which comes second in the Tab order. The second Tab must therefore go from a
    // straight to c.
    buttons[1]->interactable = false;
    harness.Frames(1);
    harness.PressKey(KeyCode::Tab);
    harness.PressKey(KeyCode::Tab);
    EXPECT_EQ(Focused(), "c");
    harness.PressKey(KeyCode::Right);
    EXPECT_EQ(Focused(), "d");

    // Pressing a widget focuses it without showing the ring.
    harness.TapScreen(Bounds(buttons[0]->gameObject()).center());
    EXPECT_EQ(Focused(), "a");
    EXPECT_FALSE(harness.engine().input().focusVisible());

    Canvas& dialogCanvas = ui.CreateCanvas("dialog", 10);
    GameObject& dialog = ui.CreatePanel("panel", dialogCanvas.transform());
    // From here on the focus may move just among the controls of this group, although a outside it
    // was focused last.
    dialog.AddComponent<CanvasGroup>().modal = true;
    for (const char* name : {"yes", "no"}) {
        Button& button = ui.CreateButton(name, dialog.transform(), name);
        UIBuilder::Rect(button.gameObject())
            .Place(UIRect::CENTER, {name[0] == 'y' ? -120.0f : 120.0f, 0}, {200, 56});
    }
    harness.Frames(1);
    // The third Tab wraps inside the dialog and goes back to "yes" instead of out to the buttons
    // behind.
    const std::vector<const char*> expected = {"yes", "no", "yes"};
    for (const char* name : expected) {
        harness.PressKey(KeyCode::Tab);
        EXPECT_EQ(Focused(), name);
    }
    harness.PressKey(KeyCode::Up);  // nothing above inside the dialog
    EXPECT_EQ(Focused(), "yes");
}

TEST_F(UIInputTest, FocusInsideAScrollViewScrollsItIntoView) {
    GameObject& area = Cover("area", canvas->transform(), {300, 200});
    auto parts = ui.CreateScrollView("list", area.transform());
    std::vector<Button*> items;
    for (int i = 0; i < 10; ++i) {
        items.push_back(
            &ui.CreateButton("item " + std::to_string(i), parts.content.transform(), "item"));
    }
    harness.Frames(1);
    items[6]->Focus();
    harness.Frames(1);
    const Rect viewport = Bounds(parts.viewport.gameObject());
    const Rect shown = Bounds(items[6]->gameObject());
    // Item 6 runs from 6 * 68 = 408 to 464 and was below the 200 high view. The list scrolls just
    // far enough, to 264, for the item's bottom to meet the viewport's bottom.
    EXPECT_NEAR(shown.yMin(), viewport.yMin(), 0.01);
    items[1]->Focus();
    harness.Frames(1);
    // Item 1 runs from 68 to 124 and is now above the view, so this time the top edges meet, at a
    // scroll position of 68.
    EXPECT_NEAR(Bounds(items[1]->gameObject()).yMax(), viewport.yMax(), 0.01);
}

TEST_F(FocusTest, KeyHandlersComeBeforeTheFocusOfTheirLayerAndTheWorldComesLast) {
    const std::string ret = std::to_string(static_cast<int>(KeyCode::Return));
    const std::string space = std::to_string(static_cast<int>(KeyCode::Space));
    // The table also takes Space, so its absence from the first log shows that the focused button
    // was served before the world.
    harness.engine().CreateObject("table").AddComponent<KeyTaker>("table", log, KeyCode::Space);
    canvas->gameObject().AddComponent<KeyTaker>("screen", log, KeyCode::Return);
    buttons[0]->Focus();
    harness.PressKey(KeyCode::Return);  // the screen's handler first: the button stays
    harness.PressKey(KeyCode::Space);   // the screen declines, the button takes it
    EXPECT_EQ(log, (Log{"screen " + ret, "screen " + space, "a"}));
    log.clear();
    harness.engine().input().ClearFocus();
    harness.PressKey(KeyCode::Space);  // no focus: on to the world
    // The screen's handler is asked again and declines. Without a focused widget nothing else on
    // that layer wants the key, so it reaches the table.
    EXPECT_EQ(log, (Log{"screen " + space, "table " + space}));
}

TEST_F(UIInputTest, AFlickGlidesOnSlowsDownAndLetsTheFrameRateGo) {
    GameObject& area = Cover("area", canvas->transform(), {300, 170});
    auto parts = ui.CreateScrollView("list", area.transform());
    // Thirty items are 2028 high, which leaves a range of 1858, so the glide has room to run out
    // by itself.
    for (int i = 0; i < 30; ++i) {
        ui.CreateButton("item " + std::to_string(i), parts.content.transform(), "item");
    }
    harness.Frames(1);
    // A reference, so the later reads see the current count and not a copy from here.
    const TimeState& time = harness.engine().time();
    const Rect viewport = Bounds(parts.viewport.gameObject());
    // Pulled up 20 pixels a frame (1200 a second) and let go.
    const Vector2 start(viewport.center().x, viewport.yMin() + 20);
    harness.DragScreen(start, start + Vector2(0, 100), 5);
    const float released = parts.view.scrollPosition().y;
    EXPECT_NEAR(released, 100, 1e-3);
    EXPECT_TRUE(parts.view.gliding());
    // The glide holds a high frame rate request while it moves. It must be given back when the
    // list comes to rest, which is checked further down.
    EXPECT_EQ(time.highFrameRateRequests, 1);
    harness.Frames(10);
    const float early = parts.view.scrollPosition().y;
    harness.Frames(10);
    const float later = parts.view.scrollPosition().y;
    // At the release speed of 20 a frame, ten frames without slowing down would cover 200. More
    // than half of that must remain.
    EXPECT_GT(early, released + 100);
    EXPECT_LT(later - early, early - released);  // slowing down
    // The limit of 600 frames turns a glide that never settles into a failure instead of an
    // endless loop.
    ASSERT_TRUE(harness.FramesUntil([&] { return !parts.view.gliding(); }, 600));
    EXPECT_GT(parts.view.scrollPosition().y, released + 400);
    EXPECT_EQ(time.highFrameRateRequests, 0);

    // A harder flick towards the top stops there.
    harness.DragScreen(start + Vector2(0, 120), start - Vector2(0, 80), 5);
    ASSERT_TRUE(harness.FramesUntil([&] { return !parts.view.gliding(); }, 600));
    // Exactly 0: the glide must neither run past the start nor stop just short of it, and hitting
    // the limit has to release the request as well.
    EXPECT_EQ(parts.view.scrollPosition().y, 0);
    EXPECT_EQ(time.highFrameRateRequests, 0);
}

}  // namespace
