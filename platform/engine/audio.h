#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace vorra::engine {

class AudioOutput;

// A sound made from a formula, kept as the sound device plays it: 16-bit mono samples (full
// scale 32767). The game ships no sound files. A clip made from a formula makes its samples
// when they are first asked for, and gives them back with ForgetMadeSamples (the sound device
// closing at rest), to make the same ones again when next played. Its samples are asked for on
// the game's thread only.
class AudioClip {
  public:
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr float FULL_SCALE = 32767.0f;

    // `samples` run from -1 to 1; beyond that they are clipped.
    AudioClip(std::string name, const std::vector<float>& samples);
    // The samples come from `make`, each time the same, when first asked for.
    AudioClip(std::string name, std::function<std::vector<float>()> make);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // `wave` gives the sample at t seconds; the clip lasts `seconds`.
    static std::shared_ptr<const AudioClip> Synthesize(std::string name, float seconds,
                                                       std::function<float(float)> wave);
    // A sine tone from `startHz` gliding to `endHz`, with a short fade in and a decay.
    static std::shared_ptr<const AudioClip> Tone(std::string name, float startHz, float endHz,
                                                 float seconds, float gain = 0.5f);
    // A burst of noise with a fast decay (a card put down).
    static std::shared_ptr<const AudioClip> Click(std::string name, float seconds,
                                                  float gain = 0.5f);

    // Every clip made from a formula lets its samples go until they are asked for again.
    static void ForgetMadeSamples();

    const std::string& name() const { return name_; }
    const std::vector<int16_t>& samples() const;
    float length() const;
    // Process-wide id, for caches of converted sound data.
    int id() const { return id_; }

  private:
    std::string name_;
    std::function<std::vector<float>()> make_;  // empty for samples given at construction
    mutable std::vector<int16_t> samples_;
    mutable bool made_ = false;
    int id_;
};

// Plays clips from its object: one clip of its own (Play, Stop, isPlaying) and any number of
// one-shot sounds over it.
class AudioSource final : public Component {
  public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    bool isPlaying() const;
    void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1);

    void OnEnable() override;
    void OnDisable() override;

  private:
    int voice_ = 0;
};

// The master volume (0 to 1) of the current engine.
class AudioListener {
  public:
    static float volume();
    static void SetVolume(float volume);
};

}  // namespace vorra::engine
