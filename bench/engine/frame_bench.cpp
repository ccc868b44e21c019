// One frame of a table-sized scene (120 sprites, 40 texts) on both backends, and the processor
// time an idle screen costs at the 30 frames per second target.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine/render_pass.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/sdl/sdl_backend.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"

namespace {

using namespace vorra::engine;

void BuildTable(Engine& engine) {
    GameObject& camera = engine.CreateObject("camera");
    camera.transform().SetLocalPosition({0, 0, -10});
    camera.AddComponent<Camera>().orthographicSize = 5;
    const auto card = Sprite::Create("card", {1, 1.5f}, SpriteShape::RoundedRectangle, 0.1f);
    for (int i = 0; i < 120; ++i) {
        GameObject& object = engine.CreateObject("card " + std::to_string(i));
        object.transform().SetLocalPosition({static_cast<float>(i % 15) - 7.0f,
                                             static_cast<float>(i / 15) - 4.0f,
                                             -static_cast<float>(i) * 0.01f});
        auto& renderer = object.AddComponent<SpriteRenderer>();
        renderer.sprite = card;
        renderer.color = Color::Rgb(40 + i, 80, 200 - i);
    }
    for (int i = 0; i < 40; ++i) {
        GameObject& object = engine.CreateObject("label " + std::to_string(i));
        object.transform().SetLocalPosition(
            {static_cast<float>(i % 8) * 2.0f - 7.0f, static_cast<float>(i / 8) * 2.0f - 4.0f, -2});
        object.AddComponent<Text>(std::to_string(i % 12 + 1), 0.4f);
    }
}

std::unique_ptr<Backend> Offscreen() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SdlOptions options;
    options.hidden = true;
    return std::make_unique<SdlBackend>(options);
}

// Frames of the table. With `moving`, one card moves every frame, so every frame is drawn
// anew (a screen in motion); without, the picture never changes and frames after the first
// only walk the scene and compare it with what is on screen.
void RunFrames(benchmark::State& state, std::unique_ptr<Backend> backend, bool moving) {
    Engine engine(std::move(backend));
    BuildTable(engine);
    Transform& card = engine.Find("card 0")->transform();
    const Vector3 home = card.localPosition();
    engine.Step(1.0 / 60);
    float offset = 0;
    for (auto _ : state) {
        if (moving) {
            offset = offset > 0 ? 0 : 0.01f;
            card.SetLocalPosition(home + Vector3(offset, 0, 0));
        }
        engine.Step(1.0 / 60);
    }
    state.counters["sprites"] = engine.lastFrame().spriteCount();
    state.counters["texts"] = engine.lastFrame().textCount();
}

void BM_FrameHeadless(benchmark::State& state) {
    RunFrames(state, std::make_unique<HeadlessBackend>(), true);
}
BENCHMARK(BM_FrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_FrameUnchangedHeadless(benchmark::State& state) {
    RunFrames(state, std::make_unique<HeadlessBackend>(), false);
}
BENCHMARK(BM_FrameUnchangedHeadless)->Unit(benchmark::kMicrosecond);

void SdlFrames(benchmark::State& state, bool moving) {
    try {
        RunFrames(state, Offscreen(), moving);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

void BM_FrameSdlOffscreen(benchmark::State& state) {
    SdlFrames(state, true);
}
BENCHMARK(BM_FrameSdlOffscreen)->Unit(benchmark::kMicrosecond);

void BM_FrameUnchangedSdlOffscreen(benchmark::State& state) {
    SdlFrames(state, false);
}
BENCHMARK(BM_FrameUnchangedSdlOffscreen)->Unit(benchmark::kMicrosecond);

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The headless backend on the real clock: the engine and its main loop without any drawing.
class RealTimeHeadless final : public Backend {
  public:
    Clock& clock() override { return clock_; }
    Renderer& renderer() override { return renderer_; }
    AudioOutput& audio() override { return audio_; }
    void PollEvents(std::vector<InputEvent>&) override {}
    void Inject(const InputEvent&) override {}
    int screenWidth() const override { return 1280; }
    int screenHeight() const override { return 720; }

  private:
    RealClock clock_;
    RecordingRenderer renderer_;
    SilentAudio audio_{clock_};
};

// Two seconds of the real main loop at 30 frames per second on a screen that has been shown,
// with the process's processor time (every thread, the graphics driver's and the sound
// device's included) as a share of the wall time.
void IdleCpu(benchmark::State& state, std::unique_ptr<Backend> backend) {
    Engine engine(std::move(backend));
    BuildTable(engine);
    engine.SetTargetFrameRate(30);
    // The first frames put the picture on screen (text textures, the driver's start-up).
    engine.Run(5);
    double cpuShare = 0;
    for (auto _ : state) {
        const double cpuBefore = CpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        engine.Run(60);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        cpuShare = (CpuSeconds() - cpuBefore) / wall;
    }
    state.counters["cpu_percent"] = cpuShare * 100;
}

void BM_IdleCpuHeadless(benchmark::State& state) {
    IdleCpu(state, std::make_unique<RealTimeHeadless>());
}
BENCHMARK(BM_IdleCpuHeadless)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_IdleCpuSdlOffscreen(benchmark::State& state) {
    try {
        IdleCpu(state, Offscreen());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_IdleCpuSdlOffscreen)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
