#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>

namespace vorra::engine {
class Engine;
}

namespace Marlix {
class NewGameSeed;
}

namespace vorra::app {

// Which game states an autoplay run writes, as the self-play tool's --dump does.
enum class AutoplayDump { None, Games, Rounds };

// What `vorra --autoplay` plays: how many games, their seeds and the settings chosen on the
// configuration screen.
struct AutoplayOptions {
    int32_t games = 1;
    // Game g seeds the shared random source with seed + g and its stock with
    // seed + g + 1000003, as the self-play tool does.
    int32_t seed = 0;
    int32_t players = 4;
    bool randomPhases = false;
    bool quickPlay = false;
    int32_t difficulty = 0;
    AutoplayDump dump = AutoplayDump::None;
    // A game is given up (STALLED) once it has run past this many turns, one seat's turn each.
    int64_t maxTurns = 20000;
    // Cards move and computers wait no time at all (game speed 0); otherwise the player's
    // game speed holds, so that a window shows the game as a demonstration.
    bool instant = true;
    // Seat 0's moves are made with key presses (Tab, the arrows, Enter) instead of taps and
    // drags.
    bool keys = false;
};

inline constexpr int64_t MAX_AUTOPLAY_TURNS = 100000000;

// Exit codes of a run besides 0 (every game played to its end or given up as STALLED).
inline constexpr int AUTOPLAY_FAULT = 3;
inline constexpr int AUTOPLAY_INTERRUPTED = 130;

// Where a run writes and what stops it.
struct AutoplayStreams {
    std::ostream* out = nullptr;     // the state and game lines; standard output when null
    std::ostream* errors = nullptr;  // the fault line; standard error when null
    // Asked before every frame; true ends the run with AUTOPLAY_INTERRUPTED.
    std::function<bool()> stopWhen;
};

// Plays whole games in a running engine the way a player would: from the main menu (the
// privacy notice accepted when it shows) through the configuration screen, seat 0's moves at
// the table as taps and drags on the table's own objects, the result dialog and the score
// summary, until the asked number of games has ended. The engine should stand on the main
// menu, its first frame not yet run.
// Each game's stock seed goes through the run's seed of the next new game.
int RunAutoplay(vorra::engine::Engine& engine, Marlix::NewGameSeed& newGameSeed,
                const AutoplayOptions& options, AutoplayStreams streams = {});

}  // namespace vorra::app
