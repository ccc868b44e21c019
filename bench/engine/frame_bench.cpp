// One frame of a table-sized scene (120 sprites, 40 texts) on both backends, and the processor
// time an idle screen costs at the 30 frames per second target.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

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

void RunFrames(benchmark::State& state, std::unique_ptr<Backend> backend) {
    Engine engine(std::move(backend));
    BuildTable(engine);
    engine.Step(1.0 / 60);
    for (auto _ : state) {
        engine.Step(1.0 / 60);
    }
    state.counters["sprites"] = engine.lastFrame().spriteCount();
    state.counters["texts"] = engine.lastFrame().textCount();
}

void BM_FrameHeadless(benchmark::State& state) {
    RunFrames(state, std::make_unique<HeadlessBackend>());
}
BENCHMARK(BM_FrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_FrameSdlOffscreen(benchmark::State& state) {
    try {
        RunFrames(state, Offscreen());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_FrameSdlOffscreen)->Unit(benchmark::kMicrosecond);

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
    int screenWidth() const override { return 1280; }
    int screenHeight() const override { return 720; }

  private:
    RealClock clock_;
    RecordingRenderer renderer_;
    SilentAudio audio_{clock_};
};

// Two seconds of the real main loop at 30 frames per second, with the process's processor time
// (every thread, the graphics driver's included) as a share of the wall time.
void IdleCpu(benchmark::State& state, std::unique_ptr<Backend> backend) {
    Engine engine(std::move(backend));
    BuildTable(engine);
    engine.SetTargetFrameRate(30);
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
BENCHMARK(BM_IdleCpuHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_IdleCpuSdlOffscreen(benchmark::State& state) {
    try {
        IdleCpu(state, Offscreen());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_IdleCpuSdlOffscreen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
