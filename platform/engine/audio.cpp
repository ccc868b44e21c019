#include "platform/engine/audio.h"
#include "platform/engine/audio_system.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

#include "platform/engine/engine.h"

namespace vorra::engine {
namespace {
std::atomic<int> nextClipId{1};

// A short fade in and an exponential decay keep synthesised sounds free of clicks.
float Envelope(float t, float seconds) {
    const float attack = std::min(1.0f, t / 0.005f);
    const float release = std::min(1.0f, (seconds - t) / 0.01f);
    return attack * std::max(0.0f, release) * std::exp(-3.0f * t / seconds);
}
}  // namespace

AudioClip::AudioClip(std::string name, const std::vector<float>& samples)
    : name_(std::move(name)), id_(nextClipId.fetch_add(1)) {
    samples_.reserve(samples.size());
    for (const float sample : samples) {
        samples_.push_back(static_cast<int16_t>(std::clamp(sample, -1.0f, 1.0f) * FULL_SCALE));
    }
}

float AudioClip::length() const {
    return static_cast<float>(samples_.size()) / static_cast<float>(SAMPLE_RATE);
}

std::shared_ptr<const AudioClip> AudioClip::Synthesize(std::string name, float seconds,
                                                       const std::function<float(float)>& wave) {
    const auto count = static_cast<size_t>(std::max(0.0f, seconds) * SAMPLE_RATE);
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / SAMPLE_RATE;
        samples[i] = std::clamp(wave(t), -1.0f, 1.0f);
    }
    return std::make_shared<const AudioClip>(std::move(name), samples);
}

std::shared_ptr<const AudioClip> AudioClip::Tone(std::string name, float startHz, float endHz,
                                                 float seconds, float gain) {
    return Synthesize(std::move(name), seconds, [=](float t) {
        // The phase of a linear glide is the integral of its frequency.
        const float phase = 2 * std::numbers::pi_v<float> *
                            (startHz * t + (endHz - startHz) * t * t / (2 * seconds));
        return gain * Envelope(t, seconds) * std::sin(phase);
    });
}

std::shared_ptr<const AudioClip> AudioClip::Click(std::string name, float seconds, float gain) {
    uint32_t noise = 0x12345678u;
    return Synthesize(std::move(name), seconds, [=](float t) mutable {
        noise = noise * 1664525u + 1013904223u;
        const float white = static_cast<float>(noise >> 8) / static_cast<float>(1u << 24) * 2 - 1;
        return gain * white * std::exp(-40.0f * t) * std::min(1.0f, (seconds - t) / 0.005f);
    });
}

void AudioSource::Play() {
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
