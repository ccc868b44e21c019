#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vorra::engine {

// Sums up to sixteen sounds of 16-bit mono samples into the sound device's 16-bit stereo
// buffer, each heard alike on both sides, at its own volume times the master volume (0 to
// MAX_VOLUME each), clipped at full scale. The samples a channel plays belong to the caller and
// must outlive the channel. Not locked: the device's callback and the calls that change channels
// take turns through the device's lock.
class VoiceMixer {
  public:
    static constexpr int CHANNELS = 16;
    static constexpr int MAX_VOLUME = 128;

    // Starts `pcm` on the first free channel at `volume`; the channel, or -1 when every
    // channel is busy or there is nothing to play.
    int Play(std::span<const int16_t> pcm, int volume, bool loop);
    // Stops one channel, or every channel for -1.
    void Halt(int channel);
    // Whether the channel plays; for -1, whether any does.
    bool Playing(int channel) const;
    void SetMasterVolume(int volume);

    // Fills `frames` stereo frames (left, right) of `out` with the sum of the playing channels,
    // moving each on; a channel that reaches its end stops, or starts again when it loops.
    void Mix(int16_t* out, size_t frames);

  private:
    struct Channel {
        std::span<const int16_t> pcm;
        size_t position = 0;
        int volume = MAX_VOLUME;
        bool loop = false;
        bool playing = false;
    };

    std::array<Channel, CHANNELS> channels_{};
    int masterVolume_ = MAX_VOLUME;
};

}  // namespace vorra::engine
