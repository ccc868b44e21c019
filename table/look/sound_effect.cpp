/*
 * Plays the clip through the audio source on the same object, silently skipping when either is
 * missing.
 */
#include "table/look/sound_effect.h"

#include "platform/engine/audio.h"
#include "platform/engine/game_object.h"

namespace vorra::table::look {

void SoundEffect::OnEnable() {
    if (auto* source = gameObject().GetComponent<vorra::engine::AudioSource>(); source && clip) {
        source->PlayOneShot(clip);
    }
}

}  // namespace vorra::table::look
