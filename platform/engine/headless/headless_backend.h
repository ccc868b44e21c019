#pragma once

#include <memory>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/engine/clock.h"
#include "platform/engine/headless/recording_renderer.h"
#include "platform/engine/headless/silent_audio.h"

namespace vorra::engine {

// Which time a headless run keeps: the virtual clock (tests and scripts: as fast as the machine
// allows, deterministic) or the real one (the game without a window, which must sleep between
// frames like the windowed game).
enum class HeadlessClock { Virtual, Real };

// No window: a clock that the main loop steps, input that the caller injects, a renderer that
// records and silent sound.
class HeadlessBackend final : public Backend {
  public:
    explicit HeadlessBackend(int width = 1280, int height = 720,
                             HeadlessClock clock = HeadlessClock::Virtual);

    Clock& clock() override { return *clock_; }
    Renderer& renderer() override { return renderer_; }
    AudioOutput& audio() override { return audio_; }
    void PollEvents(std::vector<InputEvent>& events) override;
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }

    void Inject(const InputEvent& event) override { pending_.push_back(event); }
    // Like a window changing size: the next frame is drawn anew.
    void Resize(int width, int height);
    bool usesVirtualClock() const { return virtualClock_ != nullptr; }
    // The virtual clock; a logic error on a backend that runs on the real clock.
    VirtualClock& virtualClock();
    RecordingRenderer& recorder() { return renderer_; }
    SilentAudio& silentAudio() { return audio_; }

  private:
    int width_;
    int height_;
    std::unique_ptr<Clock> clock_;
    VirtualClock* virtualClock_ = nullptr;
    RecordingRenderer renderer_;
    SilentAudio audio_;
    std::vector<InputEvent> pending_;
};

}  // namespace vorra::engine
