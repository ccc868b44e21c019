#pragma once

#include <sys/resource.h>

#include <vector>

#include "platform/engine/backend.h"
#include "platform/engine/clock.h"
#include "platform/engine/headless/recording_renderer.h"
#include "platform/engine/headless/silent_audio.h"

namespace vorra::bench {

// The process's processor time so far (every thread), in seconds.
inline double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The headless backend on the real clock: the engine and its main loop without any drawing.
class RealTimeHeadless final : public vorra::engine::Backend {
  public:
    vorra::engine::Clock& clock() override { return clock_; }
    vorra::engine::Renderer& renderer() override { return renderer_; }
    vorra::engine::AudioOutput& audio() override { return audio_; }
    void PollEvents(std::vector<vorra::engine::InputEvent>&) override {}
    void Inject(const vorra::engine::InputEvent&) override {}
    int screenWidth() const override { return 1280; }
    int screenHeight() const override { return 720; }

  private:
    vorra::engine::RealClock clock_;
    vorra::engine::RecordingRenderer renderer_;
    vorra::engine::SilentAudio audio_{clock_};
};

}  // namespace vorra::bench
