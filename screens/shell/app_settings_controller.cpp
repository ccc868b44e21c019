/*
 * Keeps the volume and game speed in step with the preferences store and builds the panel that
 * edits them. A moved slider lands in UpdateAudioVolume or UpdateGameSpeed, which store the value
 * and put it to use. Opening and closing take a detour: ShowDialog and HideDialog only set the
 * trigger "on", PanelMotion consumes it when the Animator runs it, and the bool "open" that it
 * sets is what isOpen and OnBackKey read.
 */
#include "screens/shell/app_settings_controller.h"

#include <memory>
#include <optional>
#include <string>

#include "model/game_settings.h"
#include "platform/core/log.h"
#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/text.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/widgets.h"
#include "screens/shell/localisation.h"
#include "screens/shell/sound_settings.h"
#include "screens/shell/sound_toggle_controller.h"

using namespace vorra::engine;
using vorra::screens::SoundSettings;

float AppSettingsController::gameSpeed = 0;

void AppSettingsController::Start() {
    vorra::PreferencesStore& store = vorra::PreferencesStore::Shared();
    // Read before any slider is touched, because a change of the speed slider ends in
    // UpdateGameSpeed, which overwrites this key.
    const float speed = store.GetFloat("speed", DEFAULT_SPEED);
    // Setting the sliders fires their change events, which store the values and apply them.
    if (audioVolumeSlider) {
        audioVolumeSlider->SetValue(
            store.GetFloat(SoundSettings::KEY, SoundSettings::DEFAULT_VOLUME));
    }
    if (gameSpeedSlider) {
        gameSpeedSlider->SetValue(speed);
    }
    // Set directly as well, so that the stored speed counts even on a panel without a speed
    // slider; the Apply call below does the same for the volume.
    gameSpeed = speed;
    vorra::Log::Info("Start Game speed: " + Marlix::FormatFloat(speed));
    SoundSettings::Apply();
}

void AppSettingsController::UpdateAudioVolume() {
    if (!audioVolumeSlider) {
        return;
    }
    // Apply takes no value, so the new volume has to be in the store before the call.
    vorra::PreferencesStore::Shared().SetFloat(SoundSettings::KEY, audioVolumeSlider->value());
    SoundSettings::Apply();
}

void AppSettingsController::UpdateGameSpeed() {
    if (!gameSpeedSlider) {
        return;
    }
    const float speed = gameSpeedSlider->value();
    vorra::Log::Info("Game speed: " + Marlix::FormatFloat(speed));
    vorra::PreferencesStore::Shared().SetFloat("speed", speed);
    // Being static, the value reaches every reader of GameSpeed() at once, except while
    // FixGameSpeed has set a speed, which takes precedence.
    gameSpeed = speed;
}

// The trigger toggles: it opens a closed panel but would close an open one, so call this only
// while the panel is closed. Without an Animator nothing happens.
void AppSettingsController::ShowDialog() {
    if (auto* animator = gameObject().GetComponent<Animator>()) {
        animator->SetTrigger("on");
    }
}

// Sends the same trigger as ShowDialog, since PanelMotion flips its state on each one. Call it
// only while the panel is open; OnBackKey makes sure of that by asking isOpen first.
void AppSettingsController::HideDialog() {
    if (auto* animator = gameObject().GetComponent<Animator>()) {
        animator->SetTrigger("on");
    }
}

// The answer changes when PanelMotion consumes the trigger, not within ShowDialog or HideDialog.
// It turns false as soon as closing begins, while the card is still fading.
bool AppSettingsController::isOpen() const {
    auto* animator = gameObject().GetComponent<Animator>();
    return animator != nullptr && animator->GetBool("open");
}

bool AppSettingsController::OnBackKey() {
    if (!isOpen()) {
        return false;
    }
    HideDialog();
    return true;
}

namespace vorra::screens {

namespace {

constexpr float PANEL_SECONDS = 0.2f;

// The panel's motion behind the trigger "on": each trigger flips between open and closed; the
// card grows from 90 % and fades in, and shrinks and fades out again. The bool "open" tells
// others which way it is going. While open the layer is modal.
class PanelMotion {
  public:
    PanelMotion(CanvasGroup& group, GameObject& content) : group_(group), content_(content) {}

    void operator()(Animator& animator, float) {
        if (animator.ConsumeTrigger("on")) {
            open_ = !open_;
            animator.SetBool("open", open_);
            if (open_) {
                content_.SetActive(true);
                fast_.emplace();
            }
        }
        const float target = open_ ? 1.0f : 0.0f;
        if (shown_ != target) {
            // A full move takes PANEL_SECONDS: a frame of 0.05 s gives a step of 0.25, so four
            // such frames. A flip halfway carries on from the current shown_. The clamps make
            // shown_ land exactly on the target, which the comparison above relies on.
            const float step = Time::unscaledDeltaTime() / PANEL_SECONDS;
            shown_ = open_ ? std::min(1.0f, shown_ + step) : std::max(0.0f, shown_ - step);
        } else {
            fast_.reset();
        }
        // Fast at first, then slowing as shown_ nears 1: at 0.5 this gives 0.5 * 1.5 = 0.75, hence
        // an alpha of 0.75 and a scale of 0.975.
        const float eased = shown_ * (2 - shown_);
        group_.alpha = eased;
        // Follows open_ rather than shown_, so the screen beneath takes input again from the start
        // of closing, not from its end.
        group_.blocksRaycasts = open_;
        group_.modal = open_;
        const float scale = 0.9f + 0.1f * eased;
        content_.transform().SetLocalScale({scale, scale, 1});
        // Waits for the fade to finish. Only the content is switched off; the root keeps the
        // Animator that has to receive the next trigger.
        if (!open_ && shown_ <= 0 && content_.activeSelf()) {
            content_.SetActive(false);
        }
    }

  private:
    CanvasGroup& group_;
    GameObject& content_;
    bool open_ = false;
    float shown_ = 0;
    std::optional<HighFrameRateRequest> fast_;
};

}  // namespace

AppSettingsController& BuildSettingsPanel(Engine& engine, Transform& parent) {
    UIBuilder ui(engine);
    const UIStyle& style = ui.style();
    GameObject& root = ui.CreateElement("Settings", parent);
    CanvasGroup& group = root.AddComponent<CanvasGroup>();
    group.alpha = 0;
    group.blocksRaycasts = false;

    GameObject& content = ui.CreateElement("Dialog", root.transform());
    ui.CreateBackdrop("Dim", content.transform());
    GameObject& card = ui.CreateOpaquePanel("Panel", content.transform());
    UIBuilder::Rect(card).Place(UIRect::CENTER, {0, 0}, {580, 440});
    VerticalLayoutGroup& column = ui.CreateColumn("Column", card.transform());
    column.padding = Padding::All(style.padding);
    column.spacing = 10;

    Text& title = ui.CreateLabel("Title", column.transform(), "Settings", style.heading);
    title.bold = true;
    // The label must still hold its English text here, because the French is looked up by it.
    LabelVariants(title, "Einstellungen", "Настройки");
    UIBuilder::Size(title.gameObject(), -1, 44);

    Text& volumeLabel = ui.CreateLabel("VolumeLabel", column.transform(), "Volume", style.body,
                                       TextAlignment::Left);
    LabelVariants(volumeLabel, "Lautstärke", "Громкость");
    UIBuilder::Size(volumeLabel.gameObject(), -1, 30);
    Slider& volume =
        ui.CreateSlider("Volume", column.transform(), 0, 1, SoundSettings::DEFAULT_VOLUME);

    Text& speedLabel =
        ui.CreateLabel("SpeedLabel", column.transform(), "speed", style.body, TextAlignment::Left);
    LabelKey(speedLabel);
    UIBuilder::Size(speedLabel.gameObject(), -1, 30);
    HorizontalLayoutGroup& speedRow = ui.CreateRow("SpeedRow", column.transform());
    UIBuilder::Size(speedRow.gameObject(), -1, 40);
    speedRow.childAlignment = ChildAlignment::MiddleCenter;
    // The value is the time of a step, so the short end is the fast one.
    Text& fast =
        ui.CreateLabel("Fast", speedRow.transform(), "fast", style.caption, TextAlignment::Left);
    fast.color = style.mutedText;
    LabelKey(fast);
    UIBuilder::Size(fast.gameObject(), 110, 40);
    Slider& speed = ui.CreateSlider("Speed", speedRow.transform(), MIN_GAME_SPEED, MAX_GAME_SPEED,
                                    AppSettingsController::DEFAULT_SPEED);
    // The range from 0.05 to 1.0 is thus 19 key steps long.
    speed.keyboardStep = 0.05f;
    speed.gameObject().GetComponent<LayoutElement>()->flexibleWidth = 1;
    Text& slow =
        ui.CreateLabel("Slow", speedRow.transform(), "slow", style.caption, TextAlignment::Right);
    slow.color = style.mutedText;
    LabelKey(slow);
    UIBuilder::Size(slow.gameObject(), 110, 40);

    Toggle& sound = ui.CreateToggle("Sound", column.transform(), "Sound", true);
    // Relies on the toggle having a child named "Label" with a Text on it; neither lookup is
    // checked.
    LabelVariants(*sound.gameObject().transform().Find("Label")->gameObject().GetComponent<Text>(),
                  "Ton", "Звук");
    sound.gameObject().AddComponent<SoundToggleController>();

    GameObject& spacer = ui.CreateElement("Spacer", column.transform());
    // Takes up the column's spare height, which pushes the close button to the bottom of the card.
    spacer.AddComponent<LayoutElement>().flexibleHeight = 1;

    AppSettingsController& controller = root.AddComponent<AppSettingsController>();
    Button& close = ui.CreateButton(
        "Close", column.transform(), "ok", [&controller] { controller.HideDialog(); }, true);
    LabelKey(*close.gameObject().GetComponentInChildren<Text>(true));

    controller.audioVolumeSlider = &volume;
    controller.gameSpeedSlider = &speed;
    volume.onValueChanged.AddListener([&controller](float) { controller.UpdateAudioVolume(); });
    speed.onValueChanged.AddListener([&controller](float) { controller.UpdateGameSpeed(); });

    Animator& animator = root.AddComponent<Animator>();
    // The motion carries state from frame to frame, so it lives in one shared object that copies
    // of the lambda all point to.
    auto motion = std::make_shared<PanelMotion>(group, content);
    animator.SetController([motion](Animator& a, float delta) { (*motion)(a, delta); });
    // Matches PanelMotion's initial state, closed and fully faded out.
    content.SetActive(false);
    return controller;
}

}  // namespace vorra::screens
