/*
 * Plays nothing but keeps the books: each play gets a voice with an end time on the clock, and
 * whether it sounds is worked out from that time when asked.
 */
#include "platform/engine/headless/silent_audio.h"

#include <algorithm>
#include <limits>

#include "platform/engine/audio.h"

namespace vorra::engine {

bool SilentAudio::Sounding(const Voice& voice) const {
    // The end is exclusive: a clip of length 1.5 started at 10 is over at 11.5. Loops ignore it.
    return voice.loop || clock_.Now() < voice.end;
}

int SilentAudio::Play(const AudioClip& clip, float volume, bool loop) {
    if (played_.size() == PLAYED_HISTORY) {
        played_.pop_front();
    }
    played_.push_back({clip.name(), volume, loop});
    ++playCount_;
    // Finished voices are dropped only here, so the list may hold some between plays; that is why
    // the queries below test Sounding again.
    std::erase_if(voices_, [this](const Voice& v) { return !Sounding(v); });
    const int id = nextVoice_;
    // Voice 0 means "not playing", so the numbering skips it when it wraps.
    nextVoice_ = nextVoice_ == std::numeric_limits<int>::max() ? 1 : nextVoice_ + 1;
    voices_.push_back({id, clock_.Now() + clip.length(), loop});
    return id;
}

void SilentAudio::Stop(int voice) {
    // An unknown or already dropped voice matches nothing and changes nothing.
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool SilentAudio::IsPlaying(int voice) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.id == voice && Sounding(v); });
}

size_t SilentAudio::voiceCount() const {
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(),
                                             [this](const Voice& v) { return Sounding(v); }));
}

}  // namespace vorra::engine
