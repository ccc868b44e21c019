/*
 * Synthesises the table's sound effects from sines and filtered noise, with no audio files. Each
 * clip carries a function that starts from a silent buffer, lets the Add functions mix their
 * sounds into it, and passes the result to Finish, which sets the loudness and fades the end.
 * Because the voices add up, they may overlap freely, and whatever would run past the buffer is
 * cut off. The noise seeds are fixed, so a clip comes out the same whenever it is made.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "platform/engine/audio.h"
#include "table/look/table_sounds.h"

namespace vorra::table {

namespace {

using vorra::engine::AudioClip;

constexpr float RATE = static_cast<float>(AudioClip::SAMPLE_RATE);
constexpr float TAU = 2 * std::numbers::pi_v<float>;

// One struck note: a sine with two soft overtones, a short attack (no click) and an
// exponential decay; `brightness` weighs the overtones.
struct Note {
    float hz;
    float start;
    // A time constant in seconds: after this long the exponential part has fallen to about 37%.
    float decay;
    // Relative to the clip's other voices, since Finish rescales the whole mix to its peak.
    float level = 1;
    float brightness = 1;
};

std::vector<float> Silence(float seconds) {
    return std::vector<float>(static_cast<size_t>(seconds * RATE), 0.0f);
}

void AddNote(std::vector<float>& samples, const Note& note) {
    const float attack = 0.008f;
    const size_t first = static_cast<size_t>(note.start * RATE);
    for (size_t i = first; i < samples.size(); ++i) {
        const float t = static_cast<float>(i - first) / RATE;
        const float envelope = std::min(1.0f, t / attack) * std::exp(-t / note.decay);
        // Ends the note once it is inaudible. The test on t is needed because the envelope starts
        // at 0 and would otherwise stop the loop at the first sample.
        if (envelope < 1e-4f && t > attack)
            break;
        const float phase = TAU * note.hz * t;
        const float tone = std::sin(phase) + 0.22f * note.brightness * std::sin(2 * phase) +
                           0.06f * note.brightness * std::sin(3 * phase);
        samples[i] += note.level * envelope * tone;
    }
}

// Noise through a one-pole low-pass, shaped by a fast attack and decay: the soft rub of a card.
void AddRub(std::vector<float>& samples, float start, float decay, float level, float cutoff,
            uint32_t seed) {
    // The share of the gap to the new noise value that the filter closes per sample; a higher
    // cutoff brings it nearer to 1 and makes the rub brighter.
    const float alpha = 1 - std::exp(-TAU * cutoff / RATE);
    float filtered = 0;
    uint32_t state = seed;
    const size_t first = static_cast<size_t>(start * RATE);
    for (size_t i = first; i < samples.size(); ++i) {
        const float t = static_cast<float>(i - first) / RATE;
        // A linear congruential generator that relies on unsigned arithmetic wrapping at 32 bits.
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly; divided by 2^24 they give 0 up to just below 1,
        // then stretched to -1 up to just below 1.
        const float white = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2 - 1;
        filtered += alpha * (white - filtered);
        const float envelope = std::min(1.0f, t / 0.003f) * std::exp(-t / decay);
        samples[i] += level * envelope * filtered;
    }
}

// A low body that glides down, the knock of a card put on the table.
void AddKnock(std::vector<float>& samples, float startHz, float endHz, float decay, float level) {
    // The phase is summed sample by sample because the pitch changes; multiplying the current
    // pitch by t would bend the glide. From 190 to 110 Hz, the pitch after 0.03 s is 110 + 80 *
    // 0.37, about 139 Hz.
    float phase = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        const float hz = endHz + (startHz - endHz) * std::exp(-t / 0.03f);
        phase += TAU * hz / RATE;
        const float envelope = std::min(1.0f, t / 0.002f) * std::exp(-t / decay);
        samples[i] += level * envelope * std::sin(phase);
    }
}

// Scales the samples to a quiet peak and fades their last moments, so the clip never ends in
// a click.
std::vector<float> Finish(std::vector<float> samples, float peak) {
    float highest = 0;
    for (const float s : samples)
        highest = std::max(highest, std::abs(s));
    // A mix with a highest value of 0.8 and a peak of 0.16 gets a gain of 0.2; a silent one gets
    // 0, which avoids dividing by zero.
    const float gain = highest > 0 ? peak / highest : 0;
    const size_t fade = std::min(samples.size(), static_cast<size_t>(0.02f * RATE));
    for (size_t i = 0; i < samples.size(); ++i) {
        float g = gain;
        // The last sample has a distance of 0 and so ends at exactly zero. The fade covers 0.02 s,
        // or the whole clip if that is shorter.
        const size_t fromEnd = samples.size() - 1 - i;
        if (fromEnd < fade)
            g *= static_cast<float>(fromEnd) / static_cast<float>(fade);
        samples[i] *= g;
    }
    return samples;
}

// A clip whose samples `compose` writes, finished to `peak` when the clip is first played.
template <class Compose>
std::shared_ptr<const AudioClip> Clip(const std::string& name, float peak, Compose compose) {
    // Captured by value, as the function runs after Clip has returned.
    return std::make_shared<const AudioClip>(name,
                                             [peak, compose] { return Finish(compose(), peak); });
}

// Equal-tempered pitches of the notes used.
constexpr float C4 = 261.63f, EB4 = 311.13f, E4 = 329.63f, G4 = 392.00f, C5 = 523.25f, E5 = 659.25f,
                G5 = 783.99f, C6 = 1046.50f;

}  // namespace

const TableSounds& TableSounds::Get() {
    // Built on the first call and shared from then on; this makes the clip objects, not their
    // samples.
    static const TableSounds sounds = [] {
        TableSounds s;
        s.card = Clip("table-card", 0.16f, [] {
            auto samples = Silence(0.09f);
            AddRub(samples, 0, 0.018f, 1, 2600, 0x9e3779b9u);
            return samples;
        });
        s.drop = Clip("table-drop", 0.22f, [] {
            auto samples = Silence(0.16f);
            AddKnock(samples, 190, 110, 0.045f, 1);
            AddRub(samples, 0, 0.012f, 0.5f, 1800, 0x85ebca6bu);
            return samples;
        });
        s.gameStart = Clip("table-game-start", 0.2f, [] {
            auto samples = Silence(0.85f);
            for (const Note& n : {Note{G4, 0, 0.3f}, Note{C5, 0.09f, 0.3f}, Note{E5, 0.18f, 0.4f}})
                AddNote(samples, n);
            return samples;
        });
        s.phaseWin = Clip("table-phase-win", 0.24f, [] {
            auto samples = Silence(1.1f);
            for (const Note& n : {Note{C5, 0, 0.3f}, Note{E5, 0.08f, 0.3f}, Note{G5, 0.16f, 0.3f},
                                  Note{C6, 0.26f, 0.45f, 0.9f}})
                AddNote(samples, n);
            return samples;
        });
        s.phaseLose = Clip("table-phase-lose", 0.2f, [] {
            auto samples = Silence(0.95f);
            // A brightness of 0.4 lowers the first overtone from 0.22 to 0.088, which gives the
            // falling notes a duller tone.
            for (const Note& n : {Note{E4, 0, 0.32f, 1, 0.4f}, Note{C4, 0.2f, 0.45f, 1, 0.4f}})
                AddNote(samples, n);
            return samples;
        });
        s.gameWin = Clip("table-game-win", 0.26f, [] {
            auto samples = Silence(1.8f);
            // Three rising notes, then a chord at 0.4 s whose four notes have lower levels because
            // they sound together.
            for (const Note& n : {Note{C5, 0, 0.25f}, Note{E5, 0.1f, 0.25f}, Note{G5, 0.2f, 0.25f},
                                  Note{C5, 0.4f, 0.8f, 0.6f}, Note{E5, 0.4f, 0.8f, 0.6f},
                                  Note{G5, 0.4f, 0.8f, 0.6f}, Note{C6, 0.4f, 0.9f, 0.7f}})
                AddNote(samples, n);
            return samples;
        });
        s.gameLose = Clip("table-game-lose", 0.2f, [] {
            auto samples = Silence(1.6f);
            for (const Note& n : {Note{G4, 0, 0.4f, 1, 0.3f}, Note{EB4, 0.26f, 0.4f, 1, 0.3f},
                                  Note{C4, 0.52f, 0.6f, 1, 0.3f}})
                AddNote(samples, n);
            return samples;
        });
        return s;
    }();
    return sounds;
}

}  // namespace vorra::table
