/*
 * Passes playback to an attached output that it does not own, and does without one when none is
 * attached. The master volume is remembered meanwhile and handed over on Attach.
 */
#include "platform/engine/audio_system.h"

#include <algorithm>

#include "platform/engine/backend.h"

namespace vorra::engine {

void AudioSystem::Attach(AudioOutput* output) {
    output_ = output;
    if (output_ != nullptr) {
        output_->SetMasterVolume(masterVolume_);
    }
}

void AudioSystem::SetMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (output_ != nullptr) {
        output_->SetMasterVolume(masterVolume_);
    }
}

int AudioSystem::Play(const AudioClip& clip, float volume, bool loop) {
    // Without an output the result is 0, which AudioSource takes as having no voice.
    return output_ != nullptr ? output_->Play(clip, std::clamp(volume, 0.0f, 1.0f), loop) : 0;
}

void AudioSystem::Stop(int voice) {
    if (output_ != nullptr) {
        output_->Stop(voice);
    }
}

bool AudioSystem::IsPlaying(int voice) const {
    return output_ != nullptr && output_->IsPlaying(voice);
}

}  // namespace vorra::engine
