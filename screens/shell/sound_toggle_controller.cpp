/*
 * Carries the switch between its Toggle widget and the stored integer. Start fills the widget
 * first and listens afterwards; each later change is stored first and applied second, because
 * Apply reads the store back.
 */
#include "screens/shell/sound_toggle_controller.h"

#include "platform/engine/game_object.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/widgets.h"
#include "screens/shell/sound_settings.h"

using vorra::screens::SoundSettings;

void SoundToggleController::Start() {
    auto* toggle = gameObject().GetComponent<vorra::engine::Toggle>();
    if (toggle == nullptr) {
        return;
    }
    // Set without notifying, since showing the stored value is no change by the player.
    toggle->SetIsOnWithoutNotify(SoundSettings::On());
    toggle->onValueChanged.AddListener([this](bool) { Toggle(); });
}

void SoundToggleController::Toggle() {
    auto* toggle = gameObject().GetComponent<vorra::engine::Toggle>();
    // The state is read from the widget, so the listener ignores its argument; with no widget the
    // sound is switched off.
    if (toggle != nullptr && toggle->isOn()) {
        SoundOn();
    } else {
        SoundOff();
    }
}

void SoundToggleController::SoundOn() {
    vorra::PreferencesStore::Shared().SetInt(SoundSettings::KEY, 1);
    SoundSettings::Apply();
}

void SoundToggleController::SoundOff() {
    vorra::PreferencesStore::Shared().SetInt(SoundSettings::KEY, 0);
    SoundSettings::Apply();
}
