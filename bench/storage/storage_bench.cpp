#include <benchmark/benchmark.h>

#include "model/saved_game_text.h"
#include "model/stored_game.h"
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

// The undo point the table takes before every draw: the graph copied directly.
void DeepCloneMidGame(benchmark::State& run) {
    const Marlix::GameStatePtr state = vorra::test::MidGameState();
    for (auto _ : run) {
        Marlix::GameStatePtr copy = state->DeepClone();
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(DeepCloneMidGame);

// The same copy through the stored form, written and read back in memory: what DeepClone cost
// before it copied the graph directly, and what it is held to.
void DeepCloneThroughStoredFormMidGame(benchmark::State& run) {
    const Marlix::GameStatePtr state = vorra::test::MidGameState();
    for (auto _ : run) {
        Marlix::GameStatePtr copy = Marlix::ReadStoredGame(Marlix::WriteStoredGame(*state));
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(DeepCloneThroughStoredFormMidGame);

}  // namespace
