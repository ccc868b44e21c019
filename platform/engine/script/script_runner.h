#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/geometry.h"
#include "platform/engine/script/gestures.h"
#include "platform/engine/script/script.h"

namespace vorra::engine {

class Engine;
class GameObject;

// How a script run meets the outside: where its lines go, what stops it, and how the window
// (when there is one) writes a picture of itself.
struct ScriptOptions {
    std::ostream* output = nullptr;  // `print`; standard output when null
    std::ostream* errors = nullptr;  // failures; standard error when null
    // Asked before every frame; true ends the run with INTERRUPTED (a signal).
    std::function<bool()> stopWhen;
    // Writes a PNG of the window to the file and returns an empty string, or the reason it
    // could not. Absent where there is no window.
    std::function<std::string(const std::string& file)> screenshot;
};

// Plays a script against a running engine, between frames: every command injects its input
// through the backend and steps the engine's own main loop, so frame pacing, routines and
// input behave as in the game (on the virtual clock headless, on the real one in a window).
// The first failed expectation or unknown target ends the run with FAILED and one line
// "script line N: ..." on the error stream; a script that does not parse is not played at all
// (BAD_SCRIPT). When the game quits by itself before the script's end, the run has finished.
// Every command ends within a bound on the backend's clock (steady real time in a window, the
// virtual clock headless), however slowly game time runs, so a script always comes to an end.
// Taps and drags aim only at what the player could see (CouldBeSeen, and something of it drawn
// in the last frame); a hidden target fails rather than hand the tap to what lies beneath.
// Writes "script line LINE: MESSAGE" and a line break in one write, so that the log's own thread,
// which may write to the same stream, never lands inside the line.
void WriteScriptFailure(std::ostream& errors, int line, std::string_view message);

class ScriptRunner {
  public:
    enum ExitCode : int { FINISHED = 0, BAD_SCRIPT = 2, FAILED = 3, INTERRUPTED = 130 };

    // Drags move in steps no longer than this, so that every drag threshold is crossed the way
    // a finger crosses it.
    static constexpr float MAX_DRAG_STEP = 10;
    // The slowest game time that scripts are made for (the command line refuses a slower
    // --speed): at this time scale a wait still ends on its game time, well within its bound.
    static constexpr double SLOWEST_TIME_SCALE = 0.01;
    // The longest a wait for `seconds` of game time lasts on the clock: twice what it takes at
    // the slowest time scale, and never less than that for one second. It ends a wait that
    // game time would never finish (a time scale set near nothing, the game paused midway).
    static double WaitBound(double seconds);

    explicit ScriptRunner(Engine& engine, ScriptOptions options = {});

    // Parses the whole script, then plays it; returns the exit code.
    int Run(std::istream& script);
    int Play(const std::vector<ScriptCommand>& commands);

    // The text an object shows: that of its own Text, else of the first Text among its active
    // descendants, depth first; absent when it has none.
    static std::optional<std::string> ShownText(const GameObject& object);
    // A text on one line: line breaks written as \n and backslashes doubled, as in scripts.
    static std::string Escaped(const std::string& text);

  private:
    struct Resolved {
        const GameObject* object = nullptr;
        std::optional<Rect> rect;  // on screen, when known from what was drawn
    };

    void Execute(const ScriptCommand& command);
    bool Ended() const;
    void RunUntil(const std::function<bool()>& done);
    Resolved Resolve(const ScriptTarget& target, bool evenInactive) const;
    Vector2 AimAt(const ScriptTarget& target) const;
    // Fails unless the player could see the target: it is not hidden and drew something.
    void RequireVisible(const ScriptTarget& target, const GameObject& object) const;
    std::string ShownOrFail(const ScriptTarget& target) const;

    Engine& engine_;
    ScriptOptions options_;
    Gestures gestures_;
};

}  // namespace vorra::engine
