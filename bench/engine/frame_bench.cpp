// One frame of a table-sized scene (120 sprites, 40 texts) on both backends, frames with many
// idle objects and with 60 cards in flight, and the processor time an idle screen costs at the
// 30 frames per second target.
#include <benchmark/benchmark.h>


#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/engine/offscreen.h"
#include "bench/engine/real_time.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/render_pass.h"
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
    return vorra::bench::OffscreenBackend();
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

// A component with nothing to do each frame, as most of a scene's components are.
class Idle final : public Component {
  public:
    int woken = 0;
    void Awake() override { ++woken; }
};

// Frames of a scene with `state.range(0)` objects that exist but neither move nor draw,
// under a hundred parents: the cost should hardly grow with their number.
void BM_FrameIdleObjects(benchmark::State& state) {
    Engine engine(std::make_unique<HeadlessBackend>());
    BuildTable(engine);
    const auto count = static_cast<int>(state.range(0));
    std::vector<Transform*> parents;
    for (int i = 0; i < 100; ++i) {
        parents.push_back(&engine.CreateObject("group " + std::to_string(i)).transform());
    }
    for (int i = 0; i < count; ++i) {
        engine.CreateObject("idle", parents[static_cast<size_t>(i % 100)]).AddComponent<Idle>();
    }
    engine.Step(1.0 / 60);
    engine.Step(1.0 / 60);
    for (auto _ : state) {
        engine.Step(1.0 / 60);
    }
    state.counters["objects"] = static_cast<double>(count);
}
BENCHMARK(BM_FrameIdleObjects)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Frames in which 60 cards fly (each moves every frame) while 40 value texts stand still.
void BM_FrameMovingCards(benchmark::State& state) {
    Engine engine(std::make_unique<HeadlessBackend>());
    BuildTable(engine);
    std::vector<Transform*> cards;
    for (int i = 0; i < 60; ++i) {
        cards.push_back(&engine.Find("card " + std::to_string(i))->transform());
    }
    engine.Step(1.0 / 60);
    for (auto _ : state) {
        for (size_t i = 0; i < cards.size(); ++i) {
            const Vector3 at = cards[i]->localPosition();
            cards[i]->SetLocalPosition({at.x, at.y + (i % 2 == 0 ? 0.01f : -0.01f), at.z});
        }
        engine.Step(1.0 / 60);
    }
    state.counters["sprites"] = engine.lastFrame().spriteCount();
    state.counters["texts"] = engine.lastFrame().textCount();
}
BENCHMARK(BM_FrameMovingCards)->Unit(benchmark::kMicrosecond);

using vorra::bench::CpuSeconds;
using vorra::bench::RealTimeHeadless;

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
