/*
 * Turns the arguments of vorra-sim into Options and hands them to Run(). CLI11 writes parsed
 * values straight into the fields, except for --dump, which is read as a word and translated
 * afterwards. Run() is reached only when parsing succeeded.
 */
#include "tools/vorra-sim/command_line.h"

#include <CLI/CLI.hpp>

#include <map>
#include <ostream>
#include <string>

#include "tools/vorra-sim/simulation.h"

namespace vorra::sim {

int RunSimTool(int argc, const char* const argv[], std::ostream& out, std::ostream& err) {
    // Must be declared before app, which keeps references to its fields. Their initial values are
    // the defaults, and capture_default_str() copies them into the help.
    Options options;
    CLI::App app{
        "Deterministic self-play: every seat is played by the computer; with --local-seat0 seat 0 "
        "plays the local player's moves.",
        "vorra-sim"};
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
    const std::map<std::string, DumpMode> dumpModes{
        {"none", DumpMode::None}, {"games", DumpMode::Games}, {"rounds", DumpMode::Rounds}};
    std::string dump = "none";
    app.add_option("--dump", dump, "Saved-game dumps: after each game or after each round")
        ->check(CLI::IsMember({"none", "games", "rounds"}))
        ->capture_default_str();
    app.add_flag("--trace", options.trace, "One line per step");
    app.add_option("--max-steps", options.maxSteps, "Steps before a game counts as stalled")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    // Kept so that --max-turns can name it as a requirement: giving that option without
    // --local-seat0 is a usage error.
    CLI::Option* localSeat0 =
        app.add_flag("--local-seat0", options.localSeat0,
                     "Seat 0 plays as the local player: untuned stock draws, value-card discards");
    app.add_option("--max-turns", options.maxTurns,
                   "With --local-seat0: turns before a game counts as stalled")
        ->check(CLI::NonNegativeNumber)
        ->needs(localSeat0)
        ->capture_default_str();
    try {
        // CallForHelp is itself a ParseError, so its handler has to come first, or --help would
        // end as a usage error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        // CLI11's own exit codes (104 to 114) would read as run results; a usage error is 2,
        // as in vorra-state.
        err << "vorra-sim: " << error.what() << "\n" << app.help();
        return EXIT_USAGE;
    }
    // at() cannot throw as long as the words in IsMember above are keys of dumpModes; a new mode
    // has to be added to both.
    options.dump = dumpModes.at(dump);
    return Run(options, out);
}

}  // namespace vorra::sim
