/*
 * Shows a message with up to two buttons and animates the dialog in and out. ShowDialog and
 * CloseDialog change the "hidden" flag and the input group at once; the motion object, called
 * through the animator, reads that flag on each call and moves the panel's scale and the group's
 * opacity towards it. Opening therefore takes the input immediately, while closing gives it back
 * only after the fade has run out. The builder wires the widgets, the group and the motion
 * together and leaves the dialog inactive.
 */
#include "screens/dialogs/ok_dialog_controlller.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/text.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/widgets.h"
#include "screens/dialogs/panel_width.h"

using namespace vorra::engine;

namespace {

constexpr std::string_view HIDDEN = "hidden";

// The label of a button: the first text widget among its children.
vorra::engine::Text* LabelOf(const Button& button) {
    for (const Transform* child : button.gameObject().transform().children()) {
        if (auto* label = child->gameObject().GetComponentInChildren<vorra::engine::Text>(true)) {
            return label;
        }
    }
    // A button without a text is allowed: SetLabel then changes nothing.
    return nullptr;
}

void SetLabel(const Button& button, const std::string& label) {
    if (vorra::engine::Text* text = LabelOf(button)) {
        text->text = label;
    }
}

}  // namespace

void OkDialogControlller::ShowDialog(const std::string& message, const std::string& okLabel,
                                     Action okHandler, const std::string& cancelLabel,
                                     Action cancelHandler, bool autoclose) {
    // The flag is cleared while the object may still be inactive, so by the time it is activated
    // below, the motion already heads for the open state.
    SetHidden(false);
    if (btOk) {
        btOk->onClick.RemoveAllListeners();
        // Without autoclose, OK runs just the handler and the dialog stays up until something
        // calls CloseDialog. With it, closing is registered ahead of the handler, so that with
        // listeners called in the order they were added, a handler that opens the next message is
        // not undone by the close.
        if (autoclose) {
            btOk->onClick.AddListener([this] { CloseDialog(); });
        }
        if (okHandler) {
            btOk->onClick.AddListener(std::move(okHandler));
            btOk->gameObject().SetActive(true);
            SetLabel(*btOk, okLabel);
        } else {
            btOk->gameObject().SetActive(false);
        }
    }
    if (btCancel) {
        btCancel->onClick.RemoveAllListeners();
        // Registered even when the button is about to be hidden; a hidden Cancel is not invoked by
        // the back key, which checks activeSelf first.
        btCancel->onClick.AddListener([this] { CloseDialog(); });
        if (cancelHandler) {
            btCancel->onClick.AddListener(std::move(cancelHandler));
            btCancel->gameObject().SetActive(true);
            SetLabel(*btCancel, cancelLabel);
        } else {
            btCancel->gameObject().SetActive(false);
        }
    }
    SetText(message);
    gameObject().SetActive(true);
    // The keyboard answers the dialog too: Return presses the first button it shows.
    if (btOk && btOk->gameObject().activeSelf()) {
        btOk->Focus();
    } else if (btCancel && btCancel->gameObject().activeSelf()) {
        btCancel->Focus();
    }
}

void OkDialogControlller::CloseDialog() {
    SetHidden(true);
}

std::string OkDialogControlller::Text() const {
    return textField ? textField->text : std::string();
}

void OkDialogControlller::SetText(const std::string& message) {
    if (textField) {
        textField->text = message;
    }
}

// Turns false as soon as CloseDialog sets the flag, although the dialog may still be fading out.
// Without an animator it is false even when the object is active.
bool OkDialogControlller::IsShown() const {
    const auto* animator = gameObject().GetComponent<Animator>();
    return gameObject().activeInHierarchy() && animator != nullptr && !animator->GetBool(HIDDEN);
}

bool OkDialogControlller::OnBackKey() {
    if (!IsShown()) {
        return false;
    }
    const bool hasCancel = btCancel && btCancel->gameObject().activeSelf();
    const bool hasOk = btOk && btOk->gameObject().activeSelf();
    // Invoking the button's own event gives the back key the same effect as a press: the close and
    // then any cancel handler given to ShowDialog.
    if (hasCancel) {
        btCancel->onClick.Invoke();
    } else if (!hasOk) {
        CloseDialog();
    }
    // The key counts as handled even when only OK is showing and nothing was done, so it does not
    // go on to the screen beneath.
    return true;
}

void OkDialogControlller::SetHidden(bool hidden) {
    if (auto* animator = gameObject().GetComponent<Animator>()) {
        animator->SetBool(HIDDEN, hidden);
    }
    if (!inputGroup) {
        return;
    }
    // Shown, the dialog takes the input from this moment, before its animation has begun;
    // closing, its buttons stop at once, and the animation lets the rest go at its end.
    inputGroup->interactable = !hidden;
    // There is no counterpart for closing here: dropping these two flags now would let presses
    // through to the screen beneath while the dialog is still visible. DialogMotion clears them.
    if (!hidden) {
        inputGroup->blocksRaycasts = true;
        inputGroup->modal = true;
    }
}

namespace {

constexpr float MOTION_SECONDS = 0.18f;
constexpr float SMALLEST_SCALE = 0.6f;

// The dialog's motion behind "hidden": the panel grows from the centre as the dialog fades in,
// and shrinks as it fades out; once it is out of sight the dialog lets go of the input. It
// runs on real time, so a dialog still opens while the game's clock stands still.
class DialogMotion {
  public:
    DialogMotion(CanvasGroup& group, Transform& panel) : group_(&group), panel_(panel) {}

    void operator()(Animator& animator, float) {
        if (!group_ || !panel_) {
            return;
        }
        const float target = animator.GetBool(HIDDEN) ? 0.0f : 1.0f;
        // An exact comparison of floats works here, because the clamping below ends on the target
        // itself, 0 or 1.
        if (shown_ == target) {
            fast_.reset();
            // Reached on the call after the fade has arrived at 0. Testing blocksRaycasts makes
            // the release happen once per closing rather than on each idle frame.
            if (target == 0 && group_->blocksRaycasts) {
                group_->blocksRaycasts = false;
                group_->modal = false;
                group_->interactable = false;
            }
            return;
        }
        // Held only while the dialog is moving; the branch above drops it once the target is
        // reached.
        if (!fast_) {
            fast_.emplace();
        }
        // The step is the share of the full motion that fits this frame: 0.018 s gives 0.1, so
        // about ten such frames open the dialog. A long frame of 0.36 s gives 2, which the clamp
        // cuts to the target. A dialog reopened halfway through closing continues from its present
        // value without a jump.
        const float step = animator.engine().time().unscaledDeltaTime / MOTION_SECONDS;
        shown_ =
            target > shown_ ? std::min(target, shown_ + step) : std::max(target, shown_ - step);
        Apply();
    }

    void Apply() {
        // Halfway, with shown_ at 0.5, the easing gives 1 - 0.5^3 = 0.875, so the scale is 0.6 +
        // 0.4 * 0.875 = 0.95 and the opacity 0.875.
        const float eased = Evaluate(Ease::OutCubic, shown_);
        const float scale = SMALLEST_SCALE + (1 - SMALLEST_SCALE) * eased;
        panel_->SetLocalScale({scale, scale, 1});
        group_->alpha = eased;
    }

  private:
    Ref<CanvasGroup> group_;
    Ref<Transform> panel_;
    float shown_ = 0;
    std::optional<HighFrameRateRequest> fast_;
};

}  // namespace

OkDialogControlller& BuildOkDialog(Engine& engine, Transform* parent, int sortOrder) {
    UIBuilder ui(engine);
    const UIStyle& style = ui.style();
    if (parent == nullptr) {
        parent = &ui.CreateCanvas("OkDialogCanvas", sortOrder).transform();
    }
    GameObject& root = ui.CreateElement("OkDialog", *parent);
    CanvasGroup& group = root.AddComponent<CanvasGroup>();
    group.alpha = 0;
    group.blocksRaycasts = false;
    group.interactable = false;

    ui.CreateBackdrop("Dim", root.transform());
    GameObject& panel = ui.CreateOpaquePanel("Panel", root.transform());
    UIBuilder::Rect(panel).Place(UIRect::CENTER, {0, 0}, {620, 260});
    panel.AddComponent<PanelWidth>().preferredWidth = 620;
    // The panel grows with the message; short ones keep a calm, even size.
    VerticalLayoutGroup& column = panel.AddComponent<VerticalLayoutGroup>();
    column.padding = Padding::Symmetric(style.padding * 1.5f, style.padding * 1.5f);
    column.spacing = style.padding;
    column.childAlignment = ChildAlignment::MiddleCenter;
    // The width is left free because PanelWidth sets it; the height follows the content, so the
    // 260 above is just a starting value.
    panel.AddComponent<ContentSizeFitter>(ContentSizeFitter::Fit::Unconstrained,
                                          ContentSizeFitter::Fit::PreferredSize);

    vorra::engine::Text& message = ui.CreateLabel("Message", panel.transform(), "", style.body);
    message.overflow = TextOverflow::Wrap;
    message.gameObject().AddComponent<LayoutElement>().minHeight = 110;

    HorizontalLayoutGroup& buttons = ui.CreateRow("Buttons", panel.transform());
    UIBuilder::Size(buttons.gameObject(), -1, style.buttonHeight);
    buttons.childAlignment = ChildAlignment::MiddleCenter;
    Button& cancel = ui.CreateButton("Cancel", buttons.transform(), "Cancel");
    UIBuilder::Size(cancel.gameObject(), 220, style.buttonHeight);
    Button& ok = ui.CreateButton("Ok", buttons.transform(), "Ok", {}, true);
    UIBuilder::Size(ok.gameObject(), 220, style.buttonHeight);

    OkDialogControlller& controller = root.AddComponent<OkDialogControlller>();
    controller.textField = &message;
    controller.btOk = &ok;
    controller.btCancel = &cancel;
    controller.inputGroup = &group;

    Animator& animator = root.AddComponent<Animator>();
    // The flag has to agree with the motion's starting value of 0, or the dialog would begin to
    // open as soon as the animator ran.
    animator.SetBool(HIDDEN, true);
    // Shared, so that each copy of the callback works on the same progress value; Apply puts the
    // panel at its smallest scale and the group at opacity 0 before the first frame.
    auto motion = std::make_shared<DialogMotion>(group, panel.transform());
    motion->Apply();
    animator.SetController([motion](Animator& a, float delta) { (*motion)(a, delta); });
    root.SetActive(false);
    return controller;
}
