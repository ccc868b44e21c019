// vorra-sim: deterministic self-play of the computer players, for checking the rules and
// measuring them. See Run() for the output.
#include <CLI/CLI.hpp>
#include <iostream>
#include <map>
#include <string>

#include "platform/core/log.h"
#include "tools/vorra-sim/simulation.h"

int main(int argc, char** argv) {
    vorra::sim::Options options;
    CLI::App app{"Deterministic self-play: every seat is played by the computer."};
    app.add_option("--seed", options.seed, "Seed S: game g uses S+g and S+g+1000003")->required();
    app.add_option("--games", options.games, "Number of games")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--players", options.players, "Players per game")
        ->check(CLI::Range(2, 4))
        ->capture_default_str();
    app.add_flag("--random-phases", options.randomPhases, "Random phase lists");
    app.add_flag("--quick", options.quickPlay, "Quick play");
    app.add_option("--difficulty", options.difficulty, "Joker tuning of the computer's draws")
        ->check(CLI::Range(0.0f, 200.0f))
        ->capture_default_str();
    const std::map<std::string, vorra::sim::DumpMode> dumpModes{
        {"none", vorra::sim::DumpMode::None},
        {"games", vorra::sim::DumpMode::Games},
        {"rounds", vorra::sim::DumpMode::Rounds}};
    std::string dump = "none";
    app.add_option("--dump", dump, "Saved-game dumps: after each game or after each round")
        ->check(CLI::IsMember({"none", "games", "rounds"}))
        ->capture_default_str();
    app.add_flag("--trace", options.trace, "One line per step");
    app.add_option("--max-steps", options.maxSteps, "Steps before a game counts as stalled")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    options.dump = dumpModes.at(dump);

    // "Tune card" and the like would drown the output.
    vorra::Log::SetConsoleEnabled(false);
    std::ios::sync_with_stdio(false);
    return vorra::sim::Run(options, std::cout);
}
