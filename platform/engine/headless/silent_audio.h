#pragma once

#include <string>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/engine/clock.h"

namespace vorra::engine {

// Silent sound: voices last as long as their clip on the backend's clock, and every play is
// remembered so that tests can check which sounds a screen made.
class SilentAudio final : public AudioOutput {
  public:
    struct Played {
        std::string clip;
        float volume;
        bool loop;
    };

    explicit SilentAudio(const Clock& clock) : clock_(clock) {}
    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetMasterVolume(float volume) override { masterVolume_ = volume; }

    const std::vector<Played>& played() const { return played_; }
    float masterVolume() const { return masterVolume_; }

  private:
    struct Voice {
        int id;
        double end;
        bool loop;
    };
    const Clock& clock_;
    std::vector<Played> played_;
    std::vector<Voice> voices_;
    int nextVoice_ = 1;
    float masterVolume_ = 1;
};

}  // namespace vorra::engine
