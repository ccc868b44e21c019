// Frames of 30 cards that grow and shrink with their value texts, as cards do while they fly to
// a hand, on the SDL backend's offscreen driver: the texts change size every frame, which
// costs a text texture per new size unless renderings are shared across sizes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/engine/offscreen.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/sdl/sdl_backend.h"
#include "platform/engine/sdl/sdl_renderer.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"

namespace {

using namespace vorra::engine;

constexpr int CARDS = 30;

std::vector<Transform*> BuildCards(Engine& engine, bool shapes) {
    GameObject& camera = engine.CreateObject("camera");
    camera.transform().SetLocalPosition({0, 0, -10});
    camera.AddComponent<Camera>().orthographicSize = 5;
    const auto shape = Sprite::Create("card", {1, 1.5f}, SpriteShape::RoundedRectangle, 0.1f);
    std::vector<Transform*> cards;
    for (int i = 0; i < CARDS; ++i) {
        GameObject& card = engine.CreateObject("card " + std::to_string(i));
        card.transform().SetLocalPosition({static_cast<float>(i % 10) * 1.5f - 6.75f,
                                           static_cast<float>(i / 10) * 2.5f - 2.5f,
                                           -static_cast<float>(i) * 0.01f});
        if (shapes) {
            card.AddComponent<SpriteRenderer>().sprite = shape;
        }
        GameObject& value = engine.CreateObject("value", &card.transform());
        value.transform().SetLocalPosition({0, 0, -0.005f});
        value.AddComponent<Text>(std::to_string(i % 12 + 1), 0.6f, Color::Rgb(30, 30, 30));
        cards.push_back(&card.transform());
    }
    return cards;
}

// Every card's scale swings between 1 and 1.8 over two seconds, each card a little apart, so
// every frame draws each value at a size it has not had for a while. Argument 1 draws the
// cards' shapes under their values, 0 the values alone.
void BM_GrowingCardTexts(benchmark::State& state) {
    std::unique_ptr<Engine> engine;
    try {
        engine = std::make_unique<Engine>(vorra::bench::OffscreenBackend());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const std::vector<Transform*> cards = BuildCards(*engine, state.range(0) != 0);
    engine->Step(1.0 / 60);
    int frame = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < cards.size(); ++i) {
            const float phase = static_cast<float>(frame + static_cast<int>(i) * 7) / 120.0f;
            const float s = 1.4f + 0.4f * std::sin(phase * 3.14159265f);
            cards[i]->SetLocalScale({s, s, 1});
        }
        ++frame;
        engine->Step(1.0 / 60);
    }
    state.counters["frames"] = frame;
#if __has_include("platform/engine/text_layout.h")
    auto& backend = static_cast<SdlBackend&>(engine->backend());
    const auto stats = backend.sdlRenderer().textCacheStats();
    state.counters["textures_per_frame"] =
        static_cast<double>(stats.rendered) / static_cast<double>(frame + 1);
    state.counters["cache_kib"] = static_cast<double>(stats.bytes) / 1024.0;
#endif
}
BENCHMARK(BM_GrowingCardTexts)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
