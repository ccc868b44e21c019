/*
 * Play and Halt only edit a fixed table of channels; sound is made when Mix next walks that table,
 * adds each playing channel into the buffer and moves its position on. A channel that ends there
 * becomes free for a later Play.
 */
#include "platform/engine/sdl/voice_mixer.h"

#include <algorithm>

namespace vorra::engine {
namespace {
int ClampVolume(int volume) {
    return std::clamp(volume, 0, VoiceMixer::MAX_VOLUME);
}
}  // namespace

int VoiceMixer::Play(std::span<const int16_t> pcm, int volume, bool loop) {
    // An empty looping sound would never advance, so Mix's while loop would not end.
    if (pcm.empty()) {
        return -1;
    }
    for (size_t i = 0; i < channels_.size(); ++i) {
        Channel& channel = channels_[i];
        if (!channel.playing) {
            channel = {pcm, 0, ClampVolume(volume), loop, true};
            return static_cast<int>(i);
        }
    }
    return -1;
}

void VoiceMixer::Halt(int channel) {
    // A number past the last channel matches none and changes nothing.
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (channel < 0 || static_cast<size_t>(channel) == i) {
            channels_[i] = {};
        }
    }
}

bool VoiceMixer::Playing(int channel) const {
    if (channel < 0) {
        return std::ranges::any_of(channels_, &Channel::playing);
    }
    return static_cast<size_t>(channel) < channels_.size() &&
           channels_[static_cast<size_t>(channel)].playing;
}

void VoiceMixer::SetMasterVolume(int volume) {
    masterVolume_ = ClampVolume(volume);
}

void VoiceMixer::Mix(int16_t* out, size_t frames) {
    std::fill_n(out, frames * 2, int16_t{0});
    for (Channel& channel : channels_) {
        // At most 128 * 128 = 16384, so a full-scale sample times this still fits an int.
        const int volume = channel.volume * masterVolume_;
        size_t written = 0;
        // Repeats so that a loop wraps inside one buffer: 300 samples into 512 frames gives 300,
        // then 212.
        while (channel.playing && written < frames) {
            const size_t count = std::min(frames - written, channel.pcm.size() - channel.position);
            for (size_t i = 0; i < count; ++i) {
                const int sample =
                    channel.pcm[channel.position + i] * volume / (MAX_VOLUME * MAX_VOLUME);
                // Clipping follows each addition, so channel order can matter: 30000 + 10000 -
                // 10000 ends at 22767.
                for (int16_t* side : {&out[2 * (written + i)], &out[2 * (written + i) + 1]}) {
                    *side = static_cast<int16_t>(std::clamp(*side + sample, -32768, 32767));
                }
            }
            written += count;
            channel.position += count;
            if (channel.position == channel.pcm.size()) {
                channel.position = 0;
                channel.playing = channel.loop;
            }
        }
    }
}

}  // namespace vorra::engine
