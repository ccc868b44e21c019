/*
 * Reads the stored sound preferences afresh on each call and turns them into the engine's master
 * volume when Apply runs.
 */
#include "screens/shell/sound_settings.h"

#include <algorithm>

#include "platform/engine/audio.h"
#include "platform/engine/prefs/preferences_store.h"

namespace vorra::screens {

float SoundSettings::Volume() {
    // Keeps a stored value in range: 1.7 reads as 1 and -0.2 as 0.
    return std::clamp(PreferencesStore::Shared().GetFloat(KEY, DEFAULT_VOLUME), 0.0f, 1.0f);
}

bool SoundSettings::On() {
    // A stored 2 or -1 reads as off.
    return PreferencesStore::Shared().GetInt(KEY, DEFAULT_ON) == 1;
}

void SoundSettings::Apply() {
    vorra::engine::AudioListener::SetVolume(On() ? Volume() : 0.0f);
}

}  // namespace vorra::screens
