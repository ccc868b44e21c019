#include <benchmark/benchmark.h>

#include "model/saved_game_text.h"
#include "platform/core/log.h"
#include "tests/storage/mid_game_state.h"

namespace {

// Dealing a game logs every tuned card; the figures should not include a console.
const bool consoleSilenced = (vorra::Log::SetConsoleEnabled(false), true);

// What ApplicationState::SaveState does before the store is written: serialise, encode.
void SaveMidGame(benchmark::State& run) {
    const Marlix::GameStatePtr state = vorra::test::MidGameState();
    size_t length = 0;
    for (auto _ : run) {
        const std::string text = Marlix::ToSavedText(*state);
        length = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    run.counters["base64_chars"] = static_cast<double>(length);
}
BENCHMARK(SaveMidGame);

// What ApplicationState::LoadState does after the store is read: decode, deserialise.
void LoadMidGame(benchmark::State& run) {
    const std::string text = Marlix::ToSavedText(*vorra::test::MidGameState());
    for (auto _ : run) {
        Marlix::GameStatePtr loaded = Marlix::FromSavedText(text);
        benchmark::DoNotOptimize(loaded.get());
    }
}
BENCHMARK(LoadMidGame);

// The undo point the table takes before every draw.
void DeepCloneMidGame(benchmark::State& run) {
    const Marlix::GameStatePtr state = vorra::test::MidGameState();
    for (auto _ : run) {
        Marlix::GameStatePtr copy = state->DeepClone();
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(DeepCloneMidGame);

}  // namespace
