#pragma once

#include <vector>

#include "platform/engine/backend.h"
#include "platform/engine/clock.h"
#include "platform/engine/headless/recording_renderer.h"
#include "platform/engine/headless/silent_audio.h"

namespace vorra::engine {

// No window: a virtual clock that the main loop steps, input that the caller injects, a
// renderer that records and silent sound.
class HeadlessBackend final : public Backend {
  public:
    explicit HeadlessBackend(int width = 1280, int height = 720)
        : width_(width), height_(height), audio_(clock_) {}

    Clock& clock() override { return clock_; }
    Renderer& renderer() override { return renderer_; }
    AudioOutput& audio() override { return audio_; }
    void PollEvents(std::vector<InputEvent>& events) override;
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }

    void Inject(const InputEvent& event) override { pending_.push_back(event); }
    // Like a window changing size: the next frame is drawn anew.
    void Resize(int width, int height);
    VirtualClock& virtualClock() { return clock_; }
    RecordingRenderer& recorder() { return renderer_; }
    SilentAudio& silentAudio() { return audio_; }

  private:
    int width_;
    int height_;
    VirtualClock clock_;
    RecordingRenderer renderer_;
    SilentAudio audio_;
    std::vector<InputEvent> pending_;
};

}  // namespace vorra::engine
