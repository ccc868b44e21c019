#include "platform/engine/headless/silent_audio.h"

#include <algorithm>

#include "platform/engine/audio.h"

namespace vorra::engine {

int SilentAudio::Play(const AudioClip& clip, float volume, bool loop) {
    played_.push_back({clip.name(), volume, loop});
    const int id = nextVoice_++;
    voices_.push_back({id, clock_.Now() + clip.length(), loop});
    return id;
}

void SilentAudio::Stop(int voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool SilentAudio::IsPlaying(int voice) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) {
        return v.id == voice && (v.loop || clock_.Now() < v.end);
    });
}

}  // namespace vorra::engine
