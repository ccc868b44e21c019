#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/backend.h"

namespace vorra::engine {

class VoiceMixer;

// Plays clips through SDL2's sound device, summed by a VoiceMixer. The device opens with the first
// sound (or Prepare): opening it costs tens of milliseconds and a mixing thread that a start, and a
// game that plays silently, need not pay for. It opens on a thread of its own, so that the frame
// that plays the first sound does not wait for it: sounds played meanwhile wait in a queue and
// start as soon as the device is open.
// A clip's samples are copied when it first plays and kept while the device is open, so that a
// clip may go while it still sounds. Without a sound device it stays silent.
class SdlAudio final : public AudioOutput {
  public:
    SdlAudio();
    ~SdlAudio() override;

    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetMasterVolume(float volume) override;

    // Opens the device if it was not yet tried and waits until it is open or has failed; false
    // without a sound device.
    bool Prepare();
    bool isOpen() const;
    // Closes the device when it is open and nothing plays, so that a game at rest keeps no
    // mixing thread awake; the next sound opens it again. True when it was closed.
    bool CloseWhenSilent();

  private:
    using Samples = std::vector<int16_t>;
    struct Waiting {
        int voice = 0;
        int clipId = 0;
        Samples pcm;
        float volume = 1;
        bool loop = false;
    };
    enum class Device { Untried, Opening, Open, Failed };

    void StartOpening();  // with mutex_ held
    void Open();          // on the opening thread
    void CloseDevice();   // with mutex_ held and the device open
    // The clip's samples in the device's form, kept from `pcm` the first time.
    const Samples* Chunk(int clipId, Samples pcm);
    int Start(int voice, const Samples* pcm, float volume, bool loop);

    mutable std::mutex mutex_;
    std::condition_variable settled_;
    std::thread opener_;
    Device device_ = Device::Untried;
    uint32_t deviceId_ = 0;  // SDL's id of the open device
    std::unique_ptr<VoiceMixer> mixer_;
    float masterVolume_ = 1;
    std::map<int, Samples> chunks_;
    std::vector<Waiting> waiting_;
    std::vector<int> channelVoice_;
    int nextVoice_ = 1;
};

}  // namespace vorra::engine
