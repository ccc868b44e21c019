#pragma once

#include <map>
#include <vector>

#include "platform/engine/backend.h"

struct Mix_Chunk;

namespace vorra::engine {

struct Mixer;

// Plays clips through SDL2_mixer. The sound device opens with the first sound (or Prepare):
// opening it costs tens of milliseconds and a mixing thread that a start, and a game that
// plays silently, need not pay for.
// Each clip is converted once to the device's 16-bit stereo form and kept while the backend
// lives. Without a sound device it stays silent.
class SdlAudio final : public AudioOutput {
  public:
    SdlAudio();
    ~SdlAudio() override;

    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetMasterVolume(float volume) override;

    // Opens the device now if it was not yet tried; false without a sound device.
    bool Prepare();
    bool isOpen() const { return open_; }

  private:
    Mix_Chunk* Chunk(const AudioClip& clip);

    const Mixer* mixer_ = nullptr;  // the library, once loaded
    bool open_ = false;
    bool tried_ = false;
    float masterVolume_ = 1;
    std::map<int, std::pair<Mix_Chunk*, std::vector<int16_t>>> chunks_;
    std::vector<int> channelVoice_;
    int nextVoice_ = 1;
};

}  // namespace vorra::engine
