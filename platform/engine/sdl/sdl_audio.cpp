#include "platform/engine/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/engine/audio.h"

namespace vorra::engine {
namespace {
constexpr int CHANNELS = 16;
int ToMixVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}
}  // namespace

SdlAudio::SdlAudio() = default;

bool SdlAudio::Prepare() {
    if (tried_) {
        return open_;
    }
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        vorra::Log::Warning(std::string("no sound: ") + SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(AudioClip::SAMPLE_RATE, AUDIO_S16SYS, 2, 1024) != 0) {
        vorra::Log::Warning(std::string("no sound: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    open_ = true;
    Mix_AllocateChannels(CHANNELS);
    channelVoice_.assign(CHANNELS, 0);
    Mix_MasterVolume(ToMixVolume(masterVolume_));
    return true;
}

SdlAudio::~SdlAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [id, chunk] : chunks_) {
            Mix_FreeChunk(chunk.first);
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

Mix_Chunk* SdlAudio::Chunk(const AudioClip& clip) {
    if (const auto it = chunks_.find(clip.id()); it != chunks_.end()) {
        return it->second.first;
    }
    std::vector<int16_t> pcm;
    pcm.reserve(clip.samples().size() * 2);
    for (const float sample : clip.samples()) {
        const auto value = static_cast<int16_t>(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        pcm.push_back(value);
        pcm.push_back(value);
    }
    if (pcm.empty()) {
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(pcm.data()),
                                         static_cast<Uint32>(pcm.size() * sizeof(int16_t)));
    if (chunk == nullptr) {
        return nullptr;
    }
    // The chunk points into the buffer, which moves into the map without reallocating.
    chunks_.emplace(clip.id(), std::make_pair(chunk, std::move(pcm)));
    return chunk;
}

int SdlAudio::Play(const AudioClip& clip, float volume, bool loop) {
    if (!Prepare()) {
        return 0;
    }
    Mix_Chunk* chunk = Chunk(clip);
    if (chunk == nullptr) {
        return 0;
    }
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= CHANNELS) {
        return 0;  // every channel busy: the sound is dropped
    }
    Mix_Volume(channel, ToMixVolume(volume));
    const int voice = nextVoice_++;
    channelVoice_[static_cast<size_t>(channel)] = voice;
    return voice;
}

void SdlAudio::Stop(int voice) {
    for (size_t channel = 0; channel < channelVoice_.size(); ++channel) {
        if (channelVoice_[channel] == voice) {
            Mix_HaltChannel(static_cast<int>(channel));
            channelVoice_[channel] = 0;
        }
    }
}

bool SdlAudio::IsPlaying(int voice) const {
    for (size_t channel = 0; channel < channelVoice_.size(); ++channel) {
        if (channelVoice_[channel] == voice) {
            return Mix_Playing(static_cast<int>(channel)) != 0;
        }
    }
    return false;
}

void SdlAudio::SetMasterVolume(float volume) {
    masterVolume_ = volume;
    if (open_) {
        Mix_MasterVolume(ToMixVolume(volume));
    }
}

}  // namespace vorra::engine
