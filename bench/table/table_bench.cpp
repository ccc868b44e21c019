// The game table with four seats: the busiest synchronisation (about sixty card objects sent
// flying from scattered places) and the frames while they fly, headless; and the processor
// time the idle table costs once everything rests, headless and on the SDL renderer; a frame at
// rest, and a frame drawn anew on the SDL renderer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app_state/application_state.h"
#include "bench/engine/offscreen.h"
#include "bench/engine/real_time.h"
#include "model/card.h"
#include "model/game.h"
#include "model/game_settings.h"
#include "model/game_state.h"
#include "platform/engine/engine.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/headless/recording_renderer.h"
#include "platform/engine/headless/silent_audio.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/render_pass.h"
#include "platform/engine/transform.h"
#include "screens/shell/app_settings_controller.h"
#include "screens/shell/scene_names.h"
#include "table/cards/card_controller2.h"
#include "table/cards/flight_registry.h"
#include "table/cards/frame_rate_manager.h"
#include "table/game_controller2.h"
#include "table/table_scene.h"

namespace {

using namespace vorra::engine;

constexpr double FRAME = 1.0 / 60;

// A dealt four-player game with a long discard pile, so that about sixty cards lie on the
// table.
Marlix::GameStatePtr BusyGame() {
    auto settings = std::make_shared<Marlix::GameSettings>();
    settings->Players = 4;
    Marlix::GameStatePtr state = Marlix::Game::StartNewGame(settings, 11);
    for (int32_t i = 0; i < 18; ++i) {
        state->discardPile.Push(std::make_shared<Marlix::Card>(60000 + i, 1 + i % 12, 1 + i % 4));
    }
    return state;
}

// The table scene loaded with the busy game and let settle after its first synchronisation.
void LoadTable(Engine& engine, bool realClock) {
    vorra::PreferencesStore::Shared().DeleteAll();
    vorra::PreferencesStore::Shared().SetInt("tutorial_enabled", 0);
    Marlix::ApplicationState::Instance.gameState = BusyGame();
    AppSettingsController::gameSpeed = 0.25f;
    engine.scenes().Register(
        std::string(vorra::screens::GAME_SCENE),
        [flights = std::make_shared<FlightRegistry>()](vorra::engine::Engine& e) {
            vorra::table::BuildGameTable(e, flights);
        });
    engine.LoadSceneNow(vorra::screens::GAME_SCENE);
    if (realClock) {
        engine.Run(150);
    } else {
        for (int i = 0; i < 150; ++i)
            engine.Step(FRAME);
    }
}

// Throws every card object to a random place, as after a drag or a deal from the stock.
void Scatter(std::mt19937& random) {
    std::uniform_real_distribution<float> x(-600, 600);
    std::uniform_real_distribution<float> y(-330, 330);
    for (auto& [id, card] : GameController2::Instance->CardObjects()) {
        card->transform().SetPosition({x(random), y(random), 0});
    }
}

bool Flying() {
    return FrameRateManager::instance != nullptr &&
           FrameRateManager::instance->highRateRequests > 0;
}

// One synchronisation that sends every card object back to its place from a scattered one.
void BM_TableSynchronizeScattered(benchmark::State& state) {
    Engine engine(std::make_unique<HeadlessBackend>());
    LoadTable(engine, false);
    std::mt19937 random(3);
    for (auto _ : state) {
        state.PauseTiming();
        Scatter(random);
        state.ResumeTiming();
        GameController2::Instance->SynchronizeUI();
        state.PauseTiming();
        for (int i = 0; i < 40 && Flying(); ++i)
            engine.Step(FRAME);
        state.ResumeTiming();
    }
    state.counters["cards"] = static_cast<double>(GameController2::Instance->CardObjects().size());
    Marlix::ApplicationState::Instance.gameState.reset();
}
BENCHMARK(BM_TableSynchronizeScattered)->Unit(benchmark::kMicrosecond);

// A frame while every card object flies to its place.
void BM_TableFrameWhileCardsFly(benchmark::State& state) {
    Engine engine(std::make_unique<HeadlessBackend>());
    LoadTable(engine, false);
    std::mt19937 random(5);
    int64_t flights = 0;
    for (auto _ : state) {
        if (!Flying()) {
            state.PauseTiming();
            Scatter(random);
            GameController2::Instance->SynchronizeUI();
            ++flights;
            state.ResumeTiming();
        }
        engine.Step(FRAME);
    }
    state.counters["cards"] = static_cast<double>(GameController2::Instance->CardObjects().size());
    state.counters["sprites"] = engine.lastFrame().spriteCount();
    state.counters["texts"] = engine.lastFrame().textCount();
    state.counters["frames_per_flight"] =
        flights > 0 ? static_cast<double>(state.iterations()) / static_cast<double>(flights) : 0;
    Marlix::ApplicationState::Instance.gameState.reset();
}
BENCHMARK(BM_TableFrameWhileCardsFly)->Unit(benchmark::kMicrosecond);

// A frame of the table at rest (the deal landed, the invitations to tap settled): nothing
// moves, so the frame draws nothing new; what it costs is collecting and comparing the picture.
void BM_TableRestingFrame(benchmark::State& state) {
    Engine engine(std::make_unique<HeadlessBackend>());
    LoadTable(engine, false);
    for (int i = 0; i < 300; ++i)
        engine.Step(FRAME);
    const int64_t redrawsBefore = engine.lastFrame().redrawCount();
    for (auto _ : state) {
        engine.Step(FRAME);
    }
    state.counters["redrawn_share"] =
        static_cast<double>(engine.lastFrame().redrawCount() - redrawsBefore) /
        static_cast<double>(state.iterations());
    state.counters["sprites"] = engine.lastFrame().spriteCount();
    state.counters["texts"] = engine.lastFrame().textCount();
    Marlix::ApplicationState::Instance.gameState.reset();
}
BENCHMARK(BM_TableRestingFrame)->Unit(benchmark::kMicrosecond);

// The still table drawn anew on the SDL renderer (as after a window change, or every frame
// while something moves): the cost of filling the picture, on SDL's offscreen driver.
void BM_TableRedrawSdlOffscreen(benchmark::State& state) {
    try {
        Engine engine(vorra::bench::OffscreenBackend());
        LoadTable(engine, false);
        for (int i = 0; i < 300; ++i)
            engine.Step(FRAME);
        Renderer& renderer = engine.backend().renderer();
        for (auto _ : state) {
            renderer.Invalidate();
            engine.Step(FRAME);
        }
        state.counters["sprites"] = engine.lastFrame().spriteCount();
        state.counters["texts"] = engine.lastFrame().textCount();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    Marlix::ApplicationState::Instance.gameState.reset();
}
BENCHMARK(BM_TableRedrawSdlOffscreen)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

using vorra::bench::CpuSeconds;
using vorra::bench::RealTimeHeadless;

// Two seconds of the real main loop on the table at rest (after the deal has settled and the
// invitations to tap have come to rest), with the process's processor time as a share of the
// wall time, the frame rate it ran at and how many of its frames were drawn anew.
void IdleTableCpu(benchmark::State& state, std::unique_ptr<Backend> backend) {
    Engine engine(std::move(backend));
    LoadTable(engine, true);
    // The invitations to tap breathe for a few seconds before they rest.
    engine.Run(90);
    double cpuShare = 0;
    double fps = 0;
    const int64_t redrawsBefore = engine.lastFrame().redrawCount();
    for (auto _ : state) {
        const double cpuBefore = CpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        const int frames = 60;
        engine.Run(frames);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        cpuShare = (CpuSeconds() - cpuBefore) / wall;
        fps = frames / wall;
    }
    state.counters["cpu_percent"] = cpuShare * 100;
    state.counters["fps"] = fps;
    state.counters["redrawn"] =
        static_cast<double>(engine.lastFrame().redrawCount() - redrawsBefore);
    Marlix::ApplicationState::Instance.gameState.reset();
}

void BM_TableIdleCpuHeadless(benchmark::State& state) {
    IdleTableCpu(state, std::make_unique<RealTimeHeadless>());
}
BENCHMARK(BM_TableIdleCpuHeadless)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_TableIdleCpuSdlOffscreen(benchmark::State& state) {
    try {
        IdleTableCpu(state, vorra::bench::OffscreenBackend());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_TableIdleCpuSdlOffscreen)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
