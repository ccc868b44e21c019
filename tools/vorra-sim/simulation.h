#pragma once

#include <cstdint>
#include <iosfwd>

namespace vorra::sim {

enum class DumpMode { None, Games, Rounds };

// The options of one self-play run.
struct Options {
    int32_t seed = 0;
    int32_t games = 1;
    int32_t players = 4;
    bool randomPhases = false;
    bool quickPlay = false;
    float difficulty = 0.0f;
    DumpMode dump = DumpMode::None;
    bool trace = false;
    int64_t maxSteps = 200000;
    // Seat 0 played as the local player the table knows (ai/local_player_policy.h).
    bool localSeat0 = false;
    // With localSeat0: turns (one seat's turn each) before a game counts as stalled.
    int64_t maxTurns = 20000;
};

// Exit codes of a run.
inline constexpr int EXIT_STUCK = 2;

// Plays the run's games one after the other with every seat played by the computer (seat 0,
// with localSeat0, through the local player's moves) and writes one line per game (with state
// and step lines as the options ask) and a closing summary; a stalled game of a local seat 0
// also tells its turns. The same options give the same output, apart from the timing figures of
// the summary. Answers 0, or EXIT_STUCK when a step had nothing to do although nobody had gone
// out.
int Run(const Options& options, std::ostream& out);

}  // namespace vorra::sim
