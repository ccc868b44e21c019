// Whole self-play games, as vorra-sim plays them: time and allocations per step (a step is one
// turn's action or the pass of the turn, as the game loop counts them). Allocations are counted
// by this program's operator new; the steady figure leaves out the set-up of each game and its
// first round, while the lists of a new game still grow to their working sizes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "ai/self_play.h"
#include "model/game_settings.h"
#include "platform/core/log.h"
#include "tests/engine/allocation_count.h"

namespace {

namespace SelfPlay = Marlix::SelfPlay;

enum Flags : int64_t { RANDOM_PHASES = 1, QUICK_PLAY = 2, LOCAL_SEAT0 = 4 };

// Notes the allocation count and the step when the first round has been scored.
class FirstRoundMark : public SelfPlay::Observer {
  public:
    void StepDone(const Marlix::GameState& /*state*/, int64_t step,
                  const Marlix::Game::StepReport& /*report*/) override {
        lastStep_ = step;
    }
    void RoundScored(const Marlix::GameState& /*state*/) override {
        if (firstRoundStep < 0) {
            firstRoundStep = lastStep_;
            allocations = AllocationCount();
        }
    }

    int64_t firstRoundStep = -1;
    long allocations = 0;

  private:
    int64_t lastStep_ = 0;
};

// One game an iteration, a new seed each (the same 256 games in every run). Arguments: the
// number of players and the Flags.
void BM_SelfPlay(benchmark::State& state) {
    vorra::Log::SetConsoleEnabled(false);
    auto settings = std::make_shared<Marlix::GameSettings>();
    settings->Players = static_cast<int32_t>(state.range(0));
    settings->RandomPhases = (state.range(1) & RANDOM_PHASES) != 0;
    settings->QuickPlay = (state.range(1) & QUICK_PLAY) != 0;
    const bool localSeat0 = (state.range(1) & LOCAL_SEAT0) != 0;
    int32_t game = 0;
    int64_t steps = 0;
    int64_t steadySteps = 0;
    long allocations = 0;
    long steadyAllocations = 0;
    for (auto _ : state) {
        const long before = AllocationCount();
        const Marlix::GameStatePtr played =
            SelfPlay::StartGame(settings, SelfPlay::SeedsOf(1, game++ % 256));
        FirstRoundMark mark;
        const SelfPlay::Result result =
            localSeat0 ? SelfPlay::PlayLocalSeatGame(*played, SelfPlay::LocalSeatLimits{}, &mark)
                       : SelfPlay::PlayGame(*played, 200000, &mark);
        const long after = AllocationCount();
        steps += result.steps;
        allocations += after - before;
        if (mark.firstRoundStep >= 0) {
            steadySteps += result.steps - mark.firstRoundStep;
            steadyAllocations += after - mark.allocations;
        }
    }
    const auto perStep = [](double count, int64_t of) {
        return benchmark::Counter(of > 0 ? count / static_cast<double>(of) : 0.0);
    };
    state.counters["steps_per_game"] =
        perStep(static_cast<double>(steps), static_cast<int64_t>(state.iterations()));
    state.counters["time_per_step"] = benchmark::Counter(
        static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_step"] = perStep(static_cast<double>(allocations), steps);
    state.counters["steady_allocs_per_step"] =
        perStep(static_cast<double>(steadyAllocations), steadySteps);
}
BENCHMARK(BM_SelfPlay)
    ->ArgNames({"players", "flags"})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({4, 0})
    ->Args({4, RANDOM_PHASES})
    ->Args({4, QUICK_PLAY})
    ->Args({3, RANDOM_PHASES | QUICK_PLAY})
    ->Args({4, LOCAL_SEAT0})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
