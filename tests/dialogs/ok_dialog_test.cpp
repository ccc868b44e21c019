/*
 * Drives a message dialog lying over a screen that is one large button, and checks its buttons,
 * keys, blocking and layout. The fixture builds the screen first and the dialog after it, then
 * sends taps and keys through the harness. Handlers of the dialog, the button and the screen's
 * back key write to one shared log, so its content shows who received an input and in which order.
 * Most tests let half a second pass after showing or closing, so that the animation has finished
 * before they look. The layout test stands apart and makes a new harness for each screen size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/capabilities.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen_bounds.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/widgets.h"
#include "screens/dialogs/ok_dialog_controlller.h"

namespace {

using namespace vorra::engine;
using vorra::engine::testing::Harness;
using Log = std::vector<std::string>;

// The screen's own back-key handler, beneath the dialog.
class ScreenBack final : public Component, public IBackKeyHandler {
  public:
    explicit ScreenBack(Log& log) : log_(log) {}
    bool OnBackKey() override {
        // This entry marks a back press that got past the dialog.
        log_.push_back("screen back");
        return true;
    }

  private:
    Log& log_;
};

// A screen whose whole area is one button, and a message dialog above it.
class OkDialogTest : public ::testing::Test {
  protected:
    OkDialogTest() : ui(harness.engine()) {
        Canvas& canvas = ui.CreateCanvas("Screen");
        below = &ui.CreateButton("Below", canvas.transform(), "Below",
                                 [this] { log.push_back("below"); });
        UIBuilder::Rect(below->gameObject()).Stretch();
        canvas.gameObject().AddComponent<ScreenBack>(log);
        dialog = &BuildOkDialog(harness.engine());
        harness.Frames(1);
    }

    Animator& animator() const { return *dialog->gameObject().GetComponent<Animator>(); }
    // Tells whether the dialog has been told to close. activeSelf cannot answer that, since the
    // object stays active after its first showing, even when closed.
    bool hidden() const { return animator().GetBool("hidden"); }
    std::string Label(const Button& button) const {
        return button.gameObject()
            .transform()
            .Find("Label")
            ->gameObject()
            .GetComponent<Text>()
            ->text;
    }
    void Tap(const Button& button) {
        const auto bounds = ScreenBoundsOf(button.gameObject());
        ASSERT_TRUE(bounds.has_value());
        harness.TapScreen(bounds->center());
    }
    // Shows the usual question: OK and Cancel, each logging.
    void ShowQuestion(bool autoclose) {
        // The handlers read hidden() when they run, not when they are passed in, so "ok closed"
        // means that closing began before the handler was called.
        dialog->ShowDialog(
            "Leave the game?", "Yes", [this] { log.push_back(hidden() ? "ok closed" : "ok open"); },
            "Cancel", [this] { log.push_back(hidden() ? "cancel closed" : "cancel open"); },
            autoclose);
    }
    void Settle() { harness.Seconds(0.5); }

    // Must stay above ui, which is constructed from this harness's engine: members are initialised
    // in the order of their declaration.
    Harness harness;
    UIBuilder ui;
    Button* below = nullptr;
    OkDialogControlller* dialog = nullptr;
    Log log;
};

TEST_F(OkDialogTest, StartsClosedAndBlocksNothing) {
    // The object is inactive only until the first ShowDialog; the tests below find it still active
    // after closing.
    EXPECT_FALSE(dialog->gameObject().activeSelf());
    EXPECT_FALSE(dialog->IsShown());
    harness.TapScreen({640, 360});
    harness.PressBack();
    harness.Frames(1);
    EXPECT_EQ(log, (Log{"below", "screen back"}));
}

TEST_F(OkDialogTest, ShowDialogWiresTheButtonsAsAsked) {
    struct Case {
        std::string name;
        bool withOk;
        bool withCancel;
        bool autoclose;
        size_t okListeners;
    };
    // The OK count is one listener for the handler plus one for autoclose: the question has 1 + 1
    // = 2, and the case without handlers still has 0 + 1 = 1.
    const Case cases[] = {
        {"question", true, true, true, 2},
        {"OK without autoclose", true, false, false, 1},
        {"cancel only", false, true, false, 0},
        {"no handlers, no buttons", false, false, true, 1},
    };
    // One dialog serves all the cases, so the counts also show that each ShowDialog drops the
    // earlier listeners. If it kept them, the second case would find 2 + 1 = 3 on OK instead of 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null handler means that the button is not shown at all, whatever label is passed with
        // it.
        dialog->ShowDialog(c.name, "Yes", c.withOk ? OkDialogControlller::Action([] {}) : nullptr,
                           "No", c.withCancel ? OkDialogControlller::Action([] {}) : nullptr,
                           c.autoclose);
        EXPECT_TRUE(dialog->gameObject().activeSelf());
        EXPECT_FALSE(hidden());
        EXPECT_EQ(dialog->Text(), c.name);
        EXPECT_EQ(dialog->btOk->gameObject().activeSelf(), c.withOk);
        EXPECT_EQ(dialog->btCancel->gameObject().activeSelf(), c.withCancel);
        EXPECT_EQ(dialog->btOk->onClick.ListenerCount(), c.okListeners);
        // Cancel always closes, even when it is not shown.
        EXPECT_EQ(dialog->btCancel->onClick.ListenerCount(), c.withCancel ? 2u : 1u);
        if (c.withOk) {
            EXPECT_EQ(Label(*dialog->btOk), "Yes");
        }
        if (c.withCancel) {
            EXPECT_EQ(Label(*dialog->btCancel), "No");
        }
    }
}

TEST_F(OkDialogTest, AButtonWithoutHandlerKeepsItsLabel) {
    dialog->ShowDialog(
        "first", "Yes", [] {}, "No", [] {}, true);
    // The labels "Sure" and "Never" come with null handlers and must be ignored, leaving the texts
    // of the first showing.
    dialog->ShowDialog("second", "Sure", nullptr, "Never", nullptr, true);
    EXPECT_EQ(Label(*dialog->btOk), "Yes");
    EXPECT_EQ(Label(*dialog->btCancel), "No");
}

TEST_F(OkDialogTest, AutocloseHidesBeforeTheHandlerRuns) {
    ShowQuestion(true);
    Settle();
    Tap(*dialog->btOk);
    EXPECT_EQ(log, Log{"ok closed"});
    EXPECT_TRUE(dialog->gameObject().activeSelf());
}

TEST_F(OkDialogTest, WithoutAutocloseOkRunsOnlyTheHandlerAndStaysUp) {
    ShowQuestion(false);
    Settle();
    Tap(*dialog->btOk);
    Settle();
    EXPECT_EQ(log, Log{"ok open"});
    EXPECT_TRUE(dialog->IsShown());
}

TEST_F(OkDialogTest, CancelClosesThenRunsItsHandler) {
    // Autoclose is off here, yet Cancel still closes: the flag governs the OK button only.
    ShowQuestion(false);
    Settle();
    Tap(*dialog->btCancel);
    EXPECT_EQ(log, Log{"cancel closed"});
}

TEST_F(OkDialogTest, ReturnPressesTheFirstButtonShown) {
    ShowQuestion(true);
    Settle();
    harness.PressKey(KeyCode::Return);
    harness.Frames(1);
    EXPECT_EQ(log, Log{"ok closed"});
    // With no OK handler the OK button is not shown, so Return falls to Cancel, which closes the
    // dialog although autoclose is false.
    dialog->ShowDialog(
        "?", "", nullptr, "Cancel", [this] { log.push_back("cancel"); }, false);
    Settle();
    harness.PressKey(KeyCode::Return);
    harness.Frames(1);
    EXPECT_EQ(log, (Log{"ok closed", "cancel"}));
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(OkDialogTest, OnlyTheLatestShowingsHandlersRun) {
    dialog->ShowDialog(
        "first", "Ok", [this] { log.push_back("first"); }, "", nullptr, true);
    // Shown again without closing first: the new handler must replace the old one, not join it.
    dialog->ShowDialog(
        "second", "Ok", [this] { log.push_back("second"); }, "", nullptr, true);
    Settle();
    Tap(*dialog->btOk);
    EXPECT_EQ(log, Log{"second"});
}

TEST_F(OkDialogTest, AShownDialogBlocksTheScreenUntilItHasGone) {
    // Shown from a frame's routines, after the dialog's animation has run for that frame: the
    // very next tap is already kept from the screen.
    Component& host = below->gameObject().AddComponent<ScreenBack>(log);
    host.StartCoroutine(DelayedCall(0, [this] { ShowQuestion(true); }));
    harness.Frames(1);
    ASSERT_TRUE(dialog->IsShown());
    // This tap comes before the opening has had time to finish and the one after Settle comes once
    // it has. Both must leave the log empty. The last tap of the test, at the same point, logs
    // "below", which proves that the button can be reached there.
    harness.TapScreen({40, 40});
    Settle();
    harness.TapScreen({40, 40});
    EXPECT_EQ(log, Log{});
    EXPECT_TRUE(harness.IsShown("Leave the game?"));
    // Kept as a reference, so the same group is checked open, with alpha 1, and again after
    // closing, with alpha 0 and modal off.
    const CanvasGroup& group = *dialog->inputGroup;
    EXPECT_FLOAT_EQ(group.alpha, 1);
    EXPECT_FLOAT_EQ(dialog->transform().Find("Panel")->localScale().x, 1);

    dialog->CloseDialog();
    // Closing, the buttons stop at once.
    Tap(*dialog->btOk);
    EXPECT_EQ(log, Log{});
    Settle();
    EXPECT_TRUE(dialog->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(group.alpha, 0);
    EXPECT_FALSE(group.modal);
    EXPECT_FALSE(harness.IsShown("Leave the game?"));
    harness.TapScreen({40, 40});
    EXPECT_EQ(log, Log{"below"});
}

TEST_F(OkDialogTest, TheBackKeyGoesToTheDialogFirst) {
    struct Case {
        std::string name;
        bool withOk;
        bool withCancel;
        Log afterFirst;  // the first press, the dialog open
        bool closed;
    };
    // In the last two cases an empty log also means that the screen did not get the first press.
    // The dialog uses it up, either to close or, when only OK is offered, without any effect.
    const Case cases[] = {
        {"it cancels a question", true, true, {"cancel closed"}, true},
        {"it closes a dialog without buttons", false, false, {}, true},
        {"a dialog waiting for its OK keeps the key and stays", true, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left "screen back" in the log.
        log.clear();
        dialog->ShowDialog(
            "?", "Ok",
            c.withOk ? OkDialogControlller::Action([this] { log.push_back("ok"); }) : nullptr,
            "Cancel",
            c.withCancel ? OkDialogControlller::Action([this] {
                log.push_back(hidden() ? "cancel closed" : "cancel open");
            })
                         : nullptr,
            false);
        Settle();
        harness.PressBack();
        Settle();
        EXPECT_EQ(log, c.afterFirst);
        EXPECT_EQ(dialog->IsShown(), !c.closed);
        if (c.closed) {
            // Once it has gone, the key reaches the screen again.
            harness.PressBack();
            harness.Frames(1);
            EXPECT_EQ(log.back(), "screen back");
        }
        // Needed after the case that stays open, so that no dialog is left up; for the others it
        // repeats a close already done.
        dialog->CloseDialog();
        Settle();
    }
}

}  // namespace

namespace {

TEST(OkDialogLayoutTest, ThePanelFitsNarrowScreensAndGrowsWithItsMessage) {
    struct Case {
        std::string name;
        int width;
        int height;
    };
    const Case cases[] = {{"landscape", 1280, 720}, {"narrow portrait", 200, 900}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness(c.width, c.height);
        OkDialogControlller& dialog = BuildOkDialog(harness.engine());
        // Shows the message and waits half a second before measuring, so the bounds belong to the
        // settled panel. The second call replaces the message while the dialog is still open.
        const auto panelBounds = [&](const std::string& message) {
            dialog.ShowDialog(
                message, "Ok", [] {}, "", nullptr, false);
            harness.Seconds(0.5);
            return *ScreenBoundsOf(dialog.transform().Find("Panel")->gameObject());
        };
        const Rect shortOne = panelBounds("Leave the game?");
        EXPECT_GT(shortOne.xMin(), 0);
        EXPECT_LT(shortOne.xMax(), static_cast<float>(c.width));
        // Seven lines, one of them empty, against a single short sentence. The short message
        // checks the fit in width, the long one the fit in height.
        const Rect longOne = panelBounds(
            "Round over!\nAnna wins the round.\n\nYou: 35\nBen: 20\nCarla: 80\nAnna: 0");
        EXPECT_GT(longOne.height, shortOne.height);
        EXPECT_GT(longOne.yMin(), 0);
        EXPECT_LT(longOne.yMax(), static_cast<float>(c.height));
        // The OK button stays inside the panel.
        const Rect ok = *ScreenBoundsOf(dialog.btOk->gameObject());
        EXPECT_GE(ok.xMin(), longOne.xMin());
        EXPECT_LE(ok.xMax(), longOne.xMax());
        EXPECT_GE(ok.yMin(), longOne.yMin());
    }
}

}  // namespace
