#include "platform/engine/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <string>

#include "platform/core/first_frame_gate.h"
#include "platform/core/log.h"
#include "platform/core/shared_library.h"
#include "platform/engine/audio.h"

namespace vorra::engine {

// SDL2_mixer is loaded with the first sound: linked to the program, it and the decoders it
// brings would be loaded, dozens of libraries, before the first frame. These are the functions
// the game uses, under the library's own names.
struct Mixer {
    decltype(&::Mix_OpenAudio) Mix_OpenAudio = nullptr;
    decltype(&::Mix_CloseAudio) Mix_CloseAudio = nullptr;
    decltype(&::Mix_AllocateChannels) Mix_AllocateChannels = nullptr;
    decltype(&::Mix_MasterVolume) Mix_MasterVolume = nullptr;
    decltype(&::Mix_Volume) Mix_Volume = nullptr;
    decltype(&::Mix_QuickLoad_RAW) Mix_QuickLoad_RAW = nullptr;
    decltype(&::Mix_FreeChunk) Mix_FreeChunk = nullptr;
    decltype(&::Mix_PlayChannelTimed) Mix_PlayChannelTimed = nullptr;
    decltype(&::Mix_HaltChannel) Mix_HaltChannel = nullptr;
    decltype(&::Mix_Playing) Mix_Playing = nullptr;
};

namespace {
constexpr int CHANNELS = 16;
int ToMixVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

// The library's functions, or null (and `why`) when it cannot be loaded or lacks one. Loaded
// once and kept for the rest of the run.
const Mixer* LoadMixer(std::string& why) {
    static std::string error;
    static const Mixer* const loaded = []() -> const Mixer* {
        const SharedLibrary library("libSDL2_mixer-2.0.so.0");
        if (!library.isOpen()) {
            error = library.error();
            return nullptr;
        }
        static Mixer mixer;
        bool complete = true;
        const auto bind = [&](auto& function, const char* name) {
            complete = library.Bind(function, name) && complete;
        };
        bind(mixer.Mix_OpenAudio, "Mix_OpenAudio");
        bind(mixer.Mix_CloseAudio, "Mix_CloseAudio");
        bind(mixer.Mix_AllocateChannels, "Mix_AllocateChannels");
        bind(mixer.Mix_MasterVolume, "Mix_MasterVolume");
        bind(mixer.Mix_Volume, "Mix_Volume");
        bind(mixer.Mix_QuickLoad_RAW, "Mix_QuickLoad_RAW");
        bind(mixer.Mix_FreeChunk, "Mix_FreeChunk");
        bind(mixer.Mix_PlayChannelTimed, "Mix_PlayChannelTimed");
        bind(mixer.Mix_HaltChannel, "Mix_HaltChannel");
        bind(mixer.Mix_Playing, "Mix_Playing");
        if (!complete) {
            error = "a function is missing";
            return nullptr;
        }
        return &mixer;
    }();
    why = error;
    return loaded;
}

// Converts a clip to the device's form: 16-bit stereo.
std::vector<int16_t> DeviceSamples(const AudioClip& clip) {
    std::vector<int16_t> pcm;
    pcm.reserve(clip.samples().size() * 2);
    for (const float sample : clip.samples()) {
        const auto value = static_cast<int16_t>(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        pcm.push_back(value);
        pcm.push_back(value);
    }
    return pcm;
}

}  // namespace

SdlAudio::SdlAudio() = default;

SdlAudio::~SdlAudio() {
    if (opener_.joinable()) {
        opener_.join();
    }
    if (device_ == Device::Open) {
        CloseDevice();
    }
}

void SdlAudio::CloseDevice() {
    mixer_->Mix_HaltChannel(-1);
    for (auto& [id, chunk] : chunks_) {
        mixer_->Mix_FreeChunk(chunk.first);
    }
    chunks_.clear();
    channelVoice_.clear();
    mixer_->Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::CloseWhenSilent() {
    const std::lock_guard lock(mutex_);
    if (device_ != Device::Open || mixer_->Mix_Playing(-1) != 0) {
        return false;
    }
    // The opening thread has ended: it set the device open as its last step.
    if (opener_.joinable()) {
        opener_.join();
    }
    CloseDevice();
    device_ = Device::Untried;
    return true;
}

void SdlAudio::StartOpening() {
    if (device_ == Device::Untried) {
        if (opener_.joinable()) {
            opener_.join();
        }
        device_ = Device::Opening;
        opener_ = std::thread([this] { Open(); });
    }
}

bool SdlAudio::Prepare() {
    std::unique_lock lock(mutex_);
    StartOpening();
    settled_.wait(lock, [this] { return device_ != Device::Opening; });
    return device_ == Device::Open;
}

bool SdlAudio::isOpen() const {
    const std::lock_guard lock(mutex_);
    return device_ == Device::Open;
}

void SdlAudio::Open() {
    FirstFrameGate::Wait();
    std::string why;
    const Mixer* mixer = LoadMixer(why);
    bool open = false;
    if (mixer == nullptr) {
        vorra::Log::Warning("no sound: cannot load SDL2_mixer: " + why);
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        vorra::Log::Warning(std::string("no sound: ") + SDL_GetError());
    } else if (mixer->Mix_OpenAudio(AudioClip::SAMPLE_RATE, AUDIO_S16SYS, 2, 1024) != 0) {
        vorra::Log::Warning(std::string("no sound: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        open = true;
    }
    const std::lock_guard lock(mutex_);
    if (open) {
        mixer_ = mixer;
        mixer_->Mix_AllocateChannels(CHANNELS);
        channelVoice_.assign(CHANNELS, 0);
        mixer_->Mix_MasterVolume(ToMixVolume(masterVolume_));
        for (Waiting& sound : waiting_) {
            Start(sound.voice, Chunk(sound.clipId, std::move(sound.pcm)), sound.volume, sound.loop);
        }
    }
    waiting_.clear();
    device_ = open ? Device::Open : Device::Failed;
    settled_.notify_all();
}

Mix_Chunk* SdlAudio::Chunk(int clipId, Samples pcm) {
    if (const auto it = chunks_.find(clipId); it != chunks_.end()) {
        return it->second.first;
    }
    if (pcm.empty()) {
        return nullptr;
    }
    Mix_Chunk* chunk = mixer_->Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(pcm.data()),
                                                 static_cast<Uint32>(pcm.size() * sizeof(int16_t)));
    if (chunk == nullptr) {
        return nullptr;
    }
    // The chunk points into the buffer, which moves into the map without reallocating.
    chunks_.emplace(clipId, std::make_pair(chunk, std::move(pcm)));
    return chunk;
}

int SdlAudio::Start(int voice, Mix_Chunk* chunk, float volume, bool loop) {
    if (chunk == nullptr) {
        return 0;
    }
    const int channel = mixer_->Mix_PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
    if (channel < 0 || channel >= CHANNELS) {
        return 0;  // every channel busy: the sound is dropped
    }
    mixer_->Mix_Volume(channel, ToMixVolume(volume));
    channelVoice_[static_cast<size_t>(channel)] = voice;
    return voice;
}

int SdlAudio::Play(const AudioClip& clip, float volume, bool loop) {
    const std::lock_guard lock(mutex_);
    StartOpening();
    switch (device_) {
        case Device::Open: {
            const bool converted = chunks_.contains(clip.id());
            return Start(nextVoice_++,
                         Chunk(clip.id(), converted ? Samples() : DeviceSamples(clip)), volume,
                         loop);
        }
        case Device::Opening:
            if (clip.samples().empty()) {
                return 0;
            }
            waiting_.push_back({nextVoice_++, clip.id(), DeviceSamples(clip), volume, loop});
            return waiting_.back().voice;
        case Device::Untried:
        case Device::Failed:
            break;
    }
    return 0;
}

void SdlAudio::Stop(int voice) {
    const std::lock_guard lock(mutex_);
    std::erase_if(waiting_, [voice](const Waiting& sound) { return sound.voice == voice; });
    for (size_t channel = 0; channel < channelVoice_.size(); ++channel) {
        if (channelVoice_[channel] == voice) {
            mixer_->Mix_HaltChannel(static_cast<int>(channel));
            channelVoice_[channel] = 0;
        }
    }
}

bool SdlAudio::IsPlaying(int voice) const {
    const std::lock_guard lock(mutex_);
    for (const Waiting& sound : waiting_) {
        if (sound.voice == voice) {
            return true;
        }
    }
    for (size_t channel = 0; channel < channelVoice_.size(); ++channel) {
        if (channelVoice_[channel] == voice) {
            return mixer_->Mix_Playing(static_cast<int>(channel)) != 0;
        }
    }
    return false;
}

void SdlAudio::SetMasterVolume(float volume) {
    const std::lock_guard lock(mutex_);
    masterVolume_ = volume;
    if (device_ == Device::Open) {
        mixer_->Mix_MasterVolume(ToMixVolume(volume));
    }
}

}  // namespace vorra::engine
