#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/engine/clock.h"

namespace vorra::engine {

// Silent sound: voices last as long as their clip on the backend's clock, and the most recent
// plays are remembered so that tests can check which sounds a screen made. Both lists stay
// bounded: finished voices are dropped and the history keeps the last PLAYED_HISTORY plays.
class SilentAudio final : public AudioOutput {
  public:
    static constexpr size_t PLAYED_HISTORY = 512;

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

    // The last PLAYED_HISTORY plays (or all, when fewer), oldest first.
    const std::deque<Played>& played() const { return played_; }
    // Every play so far.
    uint64_t playCount() const { return playCount_; }
    float masterVolume() const { return masterVolume_; }
    // Voices that are still playing (or looping).
    size_t voiceCount() const;

  private:
    struct Voice {
        int id;
        double end;
        bool loop;
    };
    bool Sounding(const Voice& voice) const;

    const Clock& clock_;
    std::deque<Played> played_;
    uint64_t playCount_ = 0;
    std::vector<Voice> voices_;
    int nextVoice_ = 1;
    float masterVolume_ = 1;
};

}  // namespace vorra::engine
