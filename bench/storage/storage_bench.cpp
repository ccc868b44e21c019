#include <benchmark/benchmark.h>

#include <sstream>

#include "model/game_state.h"
#include "platform/core/log.h"
#include "platform/dotnet/base64.h"
#include "tests/storage/mid_game_state.h"

namespace {

// Dealing a game logs every tuned card; the figures should not include a console.
const bool consoleSilenced = (vorra::Log::SetConsoleEnabled(false), true);

std::string SavedText(const Marlix::GameState& state) {
    std::ostringstream stream;
    state.Serialize(stream);
    const std::string bytes = stream.str();
    return System::Convert::ToBase64String(
        {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

// What ApplicationState::SaveState does before the store is written: serialise, encode.
void SaveMidGame(benchmark::State& run) {
    const Marlix::GameStatePtr state = vorra::test::MidGameState();
    size_t length = 0;
    for (auto _ : run) {
        const std::string text = SavedText(*state);
        length = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    run.counters["base64_chars"] = static_cast<double>(length);
}
BENCHMARK(SaveMidGame);

// What ApplicationState::LoadState does after the store is read: decode, deserialise.
void LoadMidGame(benchmark::State& run) {
    const std::string text = SavedText(*vorra::test::MidGameState());
    for (auto _ : run) {
        const std::vector<uint8_t> bytes = System::Convert::FromBase64String(text);
        std::istringstream stream(std::string(bytes.begin(), bytes.end()));
        Marlix::GameStatePtr loaded = Marlix::GameState::Deserialize(stream);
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
