/*
 * Plays a batch of games and streams text lines about them to one output. Run sets up each game
 * from the options, hands it to the self-play functions and turns the result into lines
 * afterwards, while GameWriter is called back during play for output that can't wait until the
 * game ends. A game's step and round lines therefore come before its closing line. A stuck game
 * ends the run at once; a stalled one is reported and the next game follows.
 */
#include "tools/vorra-sim/simulation.h"

#include <chrono>
#include <iomanip>
#include <ostream>

#include "ai/self_play.h"
#include "model/saved_game_text.h"
#include "tools/vorra-sim/step_trace.h"

namespace vorra::sim {

namespace {

using Marlix::GameState;
namespace SelfPlay = Marlix::SelfPlay;

void WriteState(std::ostream& out, int32_t game, const GameState& state) {
    out << "state g=" << game << " round=" << state.currentRound
        << " b64=" << Marlix::ToSavedText(state) << '\n';
}

void WriteGame(std::ostream& out, int32_t game, const SelfPlay::Result& result,
               const GameState& state) {
    // A currentRound of 6 prints rounds=7; the cast widens the value before the 1 is added.
    out << "game g=" << game << " winner=" << result.winner
        << " rounds=" << static_cast<int64_t>(state.currentRound) + 1 << " steps=" << result.steps
        << " points=";
    for (size_t seat = 0; seat < state.PlayerStates.size(); seat++) {
        out << (seat == 0 ? "" : ",") << state.PlayerStates[seat]->OverallPoints();
    }
    out << '\n';
}

// Writes the trace and round dumps while a game is played.
class GameWriter : public SelfPlay::Observer {
  public:
    // Keeps references to the stream and the options, so both must outlive the writer; Run makes
    // one writer per game on its stack.
    GameWriter(std::ostream& out, const Options& options, int32_t game)
        : out_(out), options_(options), game_(game) {}

    void StepDone(const GameState& state, int64_t step,
                  const Marlix::Game::StepReport& report) override {
        (void)state;
        if (options_.trace) {
            out_ << StepTraceLine(game_, step, report) << '\n';
        }
    }
    void RoundScored(const GameState& state) override {
        if (options_.dump == DumpMode::Rounds) {
            WriteState(out_, game_, state);
        }
    }

  private:
    std::ostream& out_;
    const Options& options_;
    int32_t game_;
};

}  // namespace

int Run(const Options& options, std::ostream& out) {
    // Per-game dumps are written after play, so only the trace and the round dumps need callbacks.
    const bool observed = options.trace || options.dump == DumpMode::Rounds;
    int64_t totalSteps = 0;
    std::chrono::steady_clock::duration elapsed{};
    for (int32_t game = 0; game < options.games; game++) {
        auto settings = std::make_shared<Marlix::GameSettings>();
        settings->Players = options.players;
        settings->RandomPhases = options.randomPhases;
        settings->QuickPlay = options.quickPlay;
        settings->Difficulty = options.difficulty;
        GameWriter writer(out, options, game);

        // The timed span covers setup, play and the lines an observer writes meanwhile, but not
        // the state and game lines below.
        const auto start = std::chrono::steady_clock::now();
        const Marlix::GameStatePtr state =
            SelfPlay::StartGame(settings, SelfPlay::SeedsOf(options.seed, game));
        SelfPlay::Observer* const observer = observed ? &writer : nullptr;
        const SelfPlay::Result result =
            options.localSeat0
                ? SelfPlay::PlayLocalSeatGame(
                      *state, SelfPlay::LocalSeatLimits{options.maxSteps, options.maxTurns},
                      observer)
                : SelfPlay::PlayGame(*state, options.maxSteps, observer);
        elapsed += std::chrono::steady_clock::now() - start;
        totalSteps += result.steps;

        if (result.outcome == SelfPlay::Outcome::Stuck) {
            // The run returns here without a game line or a summary, so this line is the last one.
            out << "STUCK g=" << game << " steps=" << result.steps << '\n';
            out.flush();
            return EXIT_STUCK;
        }
        if (result.outcome == SelfPlay::Outcome::Stalled) {
            out << "STALLED g=" << game << " steps=" << result.steps;
            if (options.localSeat0) {
                // The table's autoplay counts turns, not steps.
                out << " turns=" << result.turns;
            }
            out << '\n';
            // Holds for Rounds too: the round lines stop at the last scored round, and this one
            // shows where play stood when it stalled.
            if (options.dump != DumpMode::None) {
                WriteState(out, game, *state);
            }
        } else if (options.dump == DumpMode::Games) {
            WriteState(out, game, *state);
        }
        WriteGame(out, game, result, *state);
    }
    const double milliseconds = std::chrono::duration<double, std::milli>(elapsed).count();
    // No elapsed time, as in a run of zero games, gives 0.0 instead of a division by zero; 50
    // games in 2000 ms give 50 * 1000 / 2000 = 25.0.
    const double gamesPerSecond =
        milliseconds > 0.0 ? static_cast<double>(options.games) * 1000.0 / milliseconds : 0.0;
    out << "games=" << options.games << " steps=" << totalSteps << std::fixed
        << std::setprecision(3) << " elapsed_ms=" << milliseconds << std::setprecision(1)
        << " games_per_s=" << gamesPerSecond << '\n';
    out.flush();
    return 0;
}

}  // namespace vorra::sim
