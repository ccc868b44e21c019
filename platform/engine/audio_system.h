#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vorra::engine {

class AudioClip;
class AudioOutput;

// The engine's sound: the master volume and the output that plays the voices.
class AudioSystem {
  public:
    void Attach(AudioOutput* output);
    float masterVolume() const { return masterVolume_; }
    // Clamped to 0..1.
    void SetMasterVolume(float volume);
    int Play(const AudioClip& clip, float volume, bool loop);
    void Stop(int voice);
    bool IsPlaying(int voice) const;

  private:
    AudioOutput* output_ = nullptr;
    float masterVolume_ = 1;
};

}  // namespace vorra::engine
