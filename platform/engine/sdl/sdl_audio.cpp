/*
 * Plays sounds by letting SDL's audio callback pull from a mixer, with the device opened on a
 * background thread. A sound played during the opening is queued with a copy of its samples; the
 * opening thread starts the queue on success and drops it on failure. Two locks are in use: mutex_
 * guards the object's own state, and the device lock keeps the callback out of the mixer. Where
 * both are needed mutex_ is taken first, and the callback never takes it.
 */
#include "platform/engine/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/core/first_frame_gate.h"
#include "platform/core/log.h"
#include "platform/engine/audio.h"
#include "platform/engine/sdl/voice_mixer.h"

namespace vorra::engine {

namespace {
int ToMixVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * VoiceMixer::MAX_VOLUME + 0.5f);
}

// Holds off the device's callback while the channels change.
class DeviceLock {
  public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

  private:
    SDL_AudioDeviceID device_;
};

// Runs on SDL's audio thread with the device locked. A frame is two 16-bit samples, so a buffer of
// 4096 bytes asks the mixer for 1024 frames.
void MixInto(void* mixer, Uint8* stream, int bytes) {
    static_cast<VoiceMixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream),
                                         static_cast<size_t>(bytes) / (2 * sizeof(int16_t)));
}

}  // namespace

SdlAudio::SdlAudio() : mixer_(std::make_unique<VoiceMixer>()) {}

SdlAudio::~SdlAudio() {
    // The opening thread uses this object until it ends, so it is joined before device_ is read
    // and the members are destroyed.
    if (opener_.joinable()) {
        opener_.join();
    }
    if (device_ == Device::Open) {
        CloseDevice();
    }
}

void SdlAudio::CloseDevice() {
    // Closing first ends the callback, so the mixer can be halted without the device lock. The
    // channels are halted before chunks_ is cleared because they point into its buffers.
    SDL_CloseAudioDevice(deviceId_);
    deviceId_ = 0;
    mixer_->Halt(-1);
    chunks_.clear();
    channelVoice_.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::CloseWhenSilent() {
    const std::lock_guard lock(mutex_);
    if (device_ != Device::Open) {
        return false;
    }
    {
        // Released before CloseDevice, which destroys the device this lock belongs to.
        const DeviceLock device(deviceId_);
        if (mixer_->Playing(-1)) {
            return false;
        }
    }
    // The opening thread has ended: it set the device open as its last step.
    if (opener_.joinable()) {
        opener_.join();
    }
    CloseDevice();
    // Untried, unlike Failed, lets the next sound open the device again.
    device_ = Device::Untried;
    return true;
}

void SdlAudio::StartOpening() {
    if (device_ == Device::Untried) {
        // Assigning to a std::thread that is still joinable would terminate the program.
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
    // The wait lets go of mutex_, which Open needs to publish its result.
    settled_.wait(lock, [this] { return device_ != Device::Opening; });
    return device_ == Device::Open;
}

bool SdlAudio::isOpen() const {
    const std::lock_guard lock(mutex_);
    return device_ == Device::Open;
}

// Waits for the gate and opens the device without holding mutex_, so that Play, Stop and IsPlaying
// are not blocked meanwhile.
void SdlAudio::Open() {
    SDL_AudioDeviceID device = 0;
    if (!FirstFrameGate::Wait()) {
        // The game is ending: a device would only be closed again, and looking for one can
        // take a tenth of a second that the exit would wait for.
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        vorra::Log::Warning(std::string("no sound: ") + SDL_GetError());
    } else {
        // SDL converts to whatever the device takes; the channels always mix in this form.
        SDL_AudioSpec wanted{};
        wanted.freq = AudioClip::SAMPLE_RATE;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = 1024;
        wanted.callback = MixInto;
        wanted.userdata = mixer_.get();
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (device == 0) {
            vorra::Log::Warning(std::string("no sound: ") + SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    const std::lock_guard lock(mutex_);
    if (device != 0) {
        // Start locks deviceId_ and writes to channelVoice_, so both must be set before the queue
        // is started. The new device stays paused until that is done, so no callback runs during
        // it.
        deviceId_ = device;
        channelVoice_.assign(VoiceMixer::CHANNELS, 0);
        mixer_->SetMasterVolume(ToMixVolume(masterVolume_));
        for (Waiting& sound : waiting_) {
            Start(sound.voice, Chunk(sound.clipId, std::move(sound.pcm)), sound.volume, sound.loop);
        }
        SDL_PauseAudioDevice(device, 0);
    }
    waiting_.clear();
    device_ = device != 0 ? Device::Open : Device::Failed;
    settled_.notify_all();
}

const SdlAudio::Samples* SdlAudio::Chunk(int clipId, Samples pcm) {
    // For an id already kept, pcm is ignored, so an id must stand for the same samples while the
    // device is open. Adding to the map does not move its other entries, which keeps the channels'
    // pointers valid.
    if (const auto it = chunks_.find(clipId); it != chunks_.end()) {
        return &it->second;
    }
    if (pcm.empty()) {
        return nullptr;
    }
    // A channel points into the buffer, which moves into the map without reallocating.
    return &chunks_.emplace(clipId, std::move(pcm)).first->second;
}

// Gives back the voice, or 0 when nothing was started; voice numbers begin at 1, so 0 is free for
// that.
int SdlAudio::Start(int voice, const Samples* pcm, float volume, bool loop) {
    if (pcm == nullptr) {
        return 0;
    }
    const DeviceLock device(deviceId_);
    const int channel = mixer_->Play(*pcm, ToMixVolume(volume), loop);
    if (channel < 0) {
        return 0;  // every channel busy: the sound is dropped
    }
    channelVoice_[static_cast<size_t>(channel)] = voice;
    return voice;
}

int SdlAudio::Play(const AudioClip& clip, float volume, bool loop) {
    const std::lock_guard lock(mutex_);
    StartOpening();
    switch (device_) {
        case Device::Open: {
            // Once the clip is kept, an empty vector saves copying its samples again.
            const bool converted = chunks_.contains(clip.id());
            return Start(nextVoice_++, Chunk(clip.id(), converted ? Samples() : clip.samples()),
                         volume, loop);
        }
        case Device::Opening:
            if (clip.samples().empty()) {
                return 0;
            }
            // The voice number is given out now, so Stop and IsPlaying already work on a sound in
            // the queue.
            waiting_.push_back({nextVoice_++, clip.id(), clip.samples(), volume, loop});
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
            const DeviceLock device(deviceId_);
            mixer_->Halt(static_cast<int>(channel));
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
            const DeviceLock device(deviceId_);
            // A finished sound keeps its number in channelVoice_ until the channel is used again,
            // so the mixer has to be asked.
            return mixer_->Playing(static_cast<int>(channel));
        }
    }
    return false;
}

void SdlAudio::SetMasterVolume(float volume) {
    const std::lock_guard lock(mutex_);
    masterVolume_ = volume;
    // Until the device is open the value is only stored; Open passes it on.
    if (device_ == Device::Open) {
        const DeviceLock device(deviceId_);
        mixer_->SetMasterVolume(ToMixVolume(volume));
    }
}

}  // namespace vorra::engine
