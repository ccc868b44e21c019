/*
 * Builds clips of 16-bit samples from formulas and plays them through the engine's audio system.
 * Tone and Click pass a wave to Synthesize, whose maker samples() runs on first use and again
 * after ForgetMadeSamples. Clips with a maker are listed in a process-wide set, guarded by a
 * mutex, so that call can reach them. AudioSource remembers the voice of its own clip but not
 * those of one-shots.
 */
#include "platform/engine/audio.h"
#include "platform/engine/audio_system.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>
#include <set>

#include "platform/engine/engine.h"

namespace vorra::engine {
namespace {
std::atomic<int> nextClipId{1};

// A short fade in and an exponential decay keep synthesised sounds free of clicks.
float Envelope(float t, float seconds) {
    // The rise takes 5 ms, the closing fade 10 ms, and the decay reaches exp(-3), about 0.05, at
    // the end. At t = 0.0025 the attack factor is 0.5.
    const float attack = std::min(1.0f, t / 0.005f);
    const float release = std::min(1.0f, (seconds - t) / 0.01f);
    return attack * std::max(0.0f, release) * std::exp(-3.0f * t / seconds);
}

std::vector<int16_t> ToDeviceSamples(const std::vector<float>& samples) {
    std::vector<int16_t> converted;
    converted.reserve(samples.size());
    for (const float sample : samples) {
        converted.push_back(
            static_cast<int16_t>(std::clamp(sample, -1.0f, 1.0f) * AudioClip::FULL_SCALE));
    }
    return converted;
}

// The clips made from formulas, whose samples can go and come back.
struct MadeClips {
    std::mutex mutex;
    std::set<const AudioClip*> clips;
};

// Never destroyed: clips held by statics unregister while the program exits.
MadeClips& Made() {
    static MadeClips* const made = new MadeClips;
    return *made;
}

}  // namespace

AudioClip::AudioClip(std::string name, const std::vector<float>& samples)
    : name_(std::move(name)),
      samples_(ToDeviceSamples(samples)),
      made_(true),
      id_(nextClipId.fetch_add(1)) {}

AudioClip::AudioClip(std::string name, std::function<std::vector<float>()> make)
    : name_(std::move(name)), make_(std::move(make)), id_(nextClipId.fetch_add(1)) {
    MadeClips& made = Made();
    const std::lock_guard lock(made.mutex);
    made.clips.insert(this);
}

AudioClip::~AudioClip() {
    if (make_) {
        MadeClips& made = Made();
        const std::lock_guard lock(made.mutex);
        made.clips.erase(this);
    }
}

// Samples given at construction start with made_ true and stay out of the set, so they are never
// remade. The reference returned is to the clip's own buffer, which ForgetMadeSamples empties.
const std::vector<int16_t>& AudioClip::samples() const {
    if (!made_) {
        samples_ = ToDeviceSamples(make_());
        made_ = true;
    }
    return samples_;
}

void AudioClip::ForgetMadeSamples() {
    MadeClips& made = Made();
    const std::lock_guard lock(made.mutex);
    for (const AudioClip* clip : made.clips) {
        clip->samples_ = {};
        clip->made_ = false;
    }
}

// Counting the samples makes them first if they are absent; 22050 of them last 0.5 seconds.
float AudioClip::length() const {
    return static_cast<float>(samples().size()) / static_cast<float>(SAMPLE_RATE);
}

std::shared_ptr<const AudioClip> AudioClip::Synthesize(std::string name, float seconds,
                                                       std::function<float(float)> wave) {
    const auto count = static_cast<size_t>(std::max(0.0f, seconds) * SAMPLE_RATE);
    return std::make_shared<const AudioClip>(std::move(name), [count, wave = std::move(wave)] {
        // A copy for each making: a wave may keep state (a noise source) from sample to sample.
        std::function<float(float)> from = wave;
        std::vector<float> samples(count);
        for (size_t i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / SAMPLE_RATE;
            samples[i] = std::clamp(from(t), -1.0f, 1.0f);
        }
        return samples;
    });
}

std::shared_ptr<const AudioClip> AudioClip::Tone(std::string name, float startHz, float endHz,
                                                 float seconds, float gain) {
    // A glide from 400 to 800 Hz over 1 second has run 400 + 200 = 600 cycles at its end.
    // Multiplying the momentary frequency by t would give 800 and sweep up to 1200 Hz instead.
    return Synthesize(std::move(name), seconds, [=](float t) {
        // The phase of a linear glide is the integral of its frequency.
        const float phase = 2 * std::numbers::pi_v<float> *
                            (startHz * t + (endHz - startHz) * t * t / (2 * seconds));
        return gain * Envelope(t, seconds) * std::sin(phase);
    });
}

std::shared_ptr<const AudioClip> AudioClip::Click(std::string name, float seconds, float gain) {
    // Synthesize copies the wave for each making, so the noise restarts from this seed and remade
    // samples equal the first ones.
    uint32_t noise = 0x12345678u;
    return Synthesize(std::move(name), seconds, [=](float t) mutable {
        noise = noise * 1664525u + 1013904223u;
        const float white = static_cast<float>(noise >> 8) / static_cast<float>(1u << 24) * 2 - 1;
        return gain * white * std::exp(-40.0f * t) * std::min(1.0f, (seconds - t) / 0.005f);
    });
}

void AudioSource::Play() {
    // Stopping first keeps the source to one voice, and silences the old sound even when no new
    // one can start.
    Stop();
    if (clip && isActiveAndEnabled()) {
        voice_ = engine().audio().Play(*clip, volume, loop);
    }
}

void AudioSource::Stop() {
    if (voice_ != 0) {
        engine().audio().Stop(voice_);
        voice_ = 0;
    }
}

bool AudioSource::isPlaying() const {
    return voice_ != 0 && engine().audio().IsPlaying(voice_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
    if (oneShot && isActiveAndEnabled()) {
        // The voice number is dropped, so Stop and OnDisable leave a one-shot sounding. The
        // product may pass 1: 0.8 * 2 = 1.6 is clamped to 1 by AudioSystem::Play.
        engine().audio().Play(*oneShot, volume * volumeScale, false);
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

float AudioListener::volume() {
    return Engine::Current().audio().masterVolume();
}
void AudioListener::SetVolume(float volume) {
    Engine::Current().audio().SetMasterVolume(volume);
}

}  // namespace vorra::engine
