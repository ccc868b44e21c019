// What the player could see decides both what scripts count as visible and what takes the
// pointer: objects scaled to nothing, controls faded out or cut away, canvases not drawn.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/pointer_events.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/visibility.h"

namespace {

using namespace vorra::engine;
using vorra::engine::testing::Harness;
using Log = std::vector<std::string>;

// Writes its object's name into a shared log when clicked.
class Clicks final : public Component, public IPointerClickHandler {
  public:
    // The log is held by reference, so it must be alive whenever a click is delivered.
    explicit Clicks(Log& log) : log_(log) {}
    void OnPointerClick(PointerEventData&) override { log_.push_back(gameObject().name()); }

  private:
    Log& log_;
};

// A camera of 72 pixels a unit, a card "back" under the screen's centre and a canvas above.
struct Stage {
    // Ends with `canvas` set and "back" in the scene, so a case's build can use Top() at once, and
    // a click that nothing else takes has a card to land on.
    Stage() : ui(harness.engine()) {
        GameObject& camera = harness.engine().CreateObject("camera");
        // Half the visible height: 10 units over 720 pixels make 72 pixels a unit, so a card 2
        // units wide covers 144 pixels.
        camera.AddComponent<Camera>().orthographicSize = 5;
        camera.transform().SetLocalPosition({0, 0, -10});
        Card("back");
        canvas = &ui.CreateCanvas("ui");
    }
    // A card over the screen's centre, `z` nearer the camera the smaller.
    GameObject& Card(const char* name, Transform* parent = nullptr, float z = 0) {
        // With no parent the card stands at the root. The position is local, so under a parent
        // left at the origin it still lies over the screen's centre.
        GameObject& card = harness.engine().CreateObject(name, parent);
        card.transform().SetLocalPosition({0, 0, z});
        card.AddComponent<SpriteRenderer>().sprite =
            Sprite::Create("card", {2, 2}, SpriteShape::Rectangle);
        // The same size as the sprite, so the area that takes the pointer is the area that is
        // drawn.
        card.AddComponent<BoxCollider2D>().size = {2, 2};
        card.AddComponent<Clicks>(log);
        return card;
    }
    // A control over the screen's centre.
    GameObject& Control(const char* name, Transform& parent, Vector2 size = {300, 300}) {
        GameObject& control = ui.CreateElement(name, parent);
        // Around (640, 360) this spans 490 to 790 across and 210 to 510 down, which covers the 144
        // pixel card behind it entirely.
        UIBuilder::Rect(control).Place(UIRect::CENTER, {0, 0}, size);
        control.AddComponent<UIImage>();
        control.AddComponent<Clicks>(log);
        return control;
    }
    // Dereferences `canvas`, which is null until the last step of the constructor.
    Transform& Top() { return canvas->transform(); }

    static constexpr Vector2 CENTRE{640, 360};
    // Must stay declared before `ui`: members are built in this order, and `ui` is made from the
    // harness's engine.
    Harness harness;
    UIBuilder ui;
    Canvas* canvas = nullptr;
    Log log;
};

// Checks the wording of the reason as well as the verdict. A cause in the target itself reads "it
// is ...", while one in an ancestor names that ancestor, so the cases put the cause at different
// heights above the target.
TEST(Visibility, NamesWhatKeepsAnObjectFromTheEye) {
    struct Case {
        const char* name;
        std::function<GameObject&(Stage&)> build;
        // Compared with the whole description, so the name of the object at fault has to match
        // too.
        const char* unseen;  // empty: it could be seen
    };
    const std::vector<Case> cases = {
        {"a card in plain sight", [](Stage& s) -> GameObject& { return s.Card("card"); }, ""},
        {"a card scaled to nothing",
         [](Stage& s) -> GameObject& {
             GameObject& card = s.Card("card");
             // One axis at zero is enough: the width is gone though the height is still 1.
             card.transform().SetLocalScale({0, 1, 1});
             return card;
         },
         "it is scaled to nothing"},
        {"a card in a hand scaled to nothing",
         [](Stage& s) -> GameObject& {
             GameObject& hand = s.harness.engine().CreateObject("hand");
             // Here the height is zero, and on the parent; the card's own scale is untouched, so
             // the reason has to come from the hand.
             hand.transform().SetLocalScale({1, 0, 1});
             return s.Card("card", &hand.transform());
         },
         "hand is scaled to nothing"},
        {"a card in an inactive hand",
         [](Stage& s) -> GameObject& {
             GameObject& hand = s.harness.engine().CreateObject("hand");
             GameObject& card = s.Card("card", &hand.transform());
             // Only the hand is switched off, after the card was made under it, so the card counts
             // as hidden through its parent alone.
             hand.SetActive(false);
             return card;
         },
         "hand is inactive"},
        {"a control in plain sight",
         [](Stage& s) -> GameObject& { return s.Control("ok", s.Top()); }, ""},
        {"a control in a dialog faded out",
         [](Stage& s) -> GameObject& {
             GameObject& dialog = s.ui.CreateElement("dialog", s.Top());
             dialog.AddComponent<CanvasGroup>().alpha = 0;
             // A plain element between the faded group and the control, so the cause lies two
             // levels up and looking at the direct parent would miss it.
             GameObject& panel = s.ui.CreateElement("panel", dialog.transform());
             return s.Control("ok", panel.transform());
         },
         "dialog is fully transparent"},
        {"a control whose group ignores the faded one above",
         [](Stage& s) -> GameObject& {
             GameObject& dialog = s.ui.CreateElement("dialog", s.Top());
             dialog.AddComponent<CanvasGroup>().alpha = 0;
             GameObject& toast = s.ui.CreateElement("toast", dialog.transform());
             // Cuts the control off from the dialog's alpha of 0. The group's own alpha is not set
             // here, and the control is expected to be visible.
             toast.AddComponent<CanvasGroup>().ignoreParentGroups = true;
             return s.Control("ok", toast.transform());
         },
         ""},
        {"a control in a panel scaled to nothing",
         [](Stage& s) -> GameObject& {
             GameObject& panel = s.ui.CreateElement("panel", s.Top());
             panel.transform().SetLocalScale({0, 0, 1});
             return s.Control("ok", panel.transform());
         },
         "panel is scaled to nothing"},
        {"a control on a disabled canvas",
         [](Stage& s) -> GameObject& {
             // A second canvas, so that disabling it leaves the stage's own canvas as it was.
             Canvas& top = s.ui.CreateCanvas("top", 5);
             top.SetEnabled(false);
             return s.Control("ok", top.transform());
         },
         "top is a disabled canvas"},
        {"a control in a mask of no area",
         [](Stage& s) -> GameObject& {
             GameObject& mask = s.ui.CreateElement("mask", s.Top());
             // The control inside is still 300 by 300 and opaque; what hides it is that a 0 by 0
             // mask leaves none of that area over.
             UIBuilder::Rect(mask).Place(UIRect::CENTER, {0, 0}, {0, 0});
             mask.AddComponent<RectMask>();
             return s.Control("ok", mask.transform());
         },
         "the mask of mask cuts it away"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new stage for each case, so neither objects nor clicks carry over from the one before.
        Stage s;
        GameObject& target = c.build(s);
        // The question is put after a frame, to a stage the engine has updated since the build.
        s.harness.Frames(1);
        const std::optional<Unseen> unseen = WhyUnseen(target);
        // Describe() is given the target as well, which lets it tell "it" from an ancestor's name.
        EXPECT_EQ(unseen ? unseen->Describe(target) : "", c.unseen);
        // The two functions must agree: the object could be seen exactly when no reason is found.
        EXPECT_EQ(CouldBeSeen(target), !unseen);
    }
}

// Taps the same point in each case and reads from the log who took the click. Whatever cannot be
// seen must let it through to "back".
TEST(Visibility, ThePointerPassesThroughWhatCannotBeSeen) {
    struct Case {
        const char* name;
        std::function<void(Stage&)> build;
        // The whole log is compared, so a click that reached two objects fails as surely as one
        // that reached the wrong object.
        Log clicked;
    };
    const std::vector<Case> cases = {
        {"nothing in front", [](Stage&) {}, {"back"}},
        {"a card in front", [](Stage& s) { s.Card("front", nullptr, -1); }, {"front"}},
        {"a card in front scaled to nothing",
         [](Stage& s) {
             // At z -1 it is 9 units from the camera and "back" is 10, so without the zero scale
             // it would take the click, as the case before shows.
             s.Card("front", nullptr, -1).transform().SetLocalScale({0, 0, 1});
         },
         {"back"}},
        {"a control above", [](Stage& s) { s.Control("ok", s.Top()); }, {"ok"}},
        {"a control faded out",
         [](Stage& s) { s.Control("ok", s.Top()).AddComponent<CanvasGroup>().alpha = 0; },
         {"back"}},
        {"a control half faded",
         [](Stage& s) { s.Control("ok", s.Top()).AddComponent<CanvasGroup>().alpha = 0.5f; },
         {"ok"}},
        {"a control in a panel scaled to nothing",
         [](Stage& s) {
             GameObject& panel = s.ui.CreateElement("panel", s.Top());
             // The control keeps its own scale and size; only the panel above it is flattened.
             panel.transform().SetLocalScale({0, 0, 1});
             s.Control("ok", panel.transform());
         },
         {"back"}},
        // A clear image is how a screen catches the pointer over a region: the region is not
        // hidden, only its paint is.
        {"a clear panel",
         [](Stage& s) {
             GameObject& panel = s.ui.CreateElement("panel", s.Top());
             // The panel has no Clicks, so taking the pointer leaves the log empty. Had the click
             // passed through, "back" would be in it.
             panel.AddComponent<UIImage>(Color::clear());
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        c.build(s);
        s.harness.Frames(1);
        s.harness.TapScreen(Stage::CENTRE);
        EXPECT_EQ(s.log, c.clicked);
    }
}

}  // namespace
