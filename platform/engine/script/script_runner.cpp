/*
 * Plays parsed commands one after another by stepping the engine's frames, and turns the outcome
 * into an exit code. Run parses and hands over to Play, which makes sure a first frame has been
 * drawn and passes each command to Execute. Targets go through Resolve, and AimAt turns them into
 * a screen point for the gestures. A command that fails throws a Failure up to Play, which adds
 * the line number and ends the run. Whether something is visible is judged by the last drawn
 * frame, so checks see the state the previous command left.
 */
#include "platform/engine/script/script_runner.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <sstream>

#include "platform/core/log.h"
#include "platform/engine/backend.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen_bounds.h"
#include "platform/engine/script/screen_query.h"
#include "platform/engine/text.h"
#include "platform/engine/visibility.h"

namespace vorra::engine {

namespace {

// A failed command; the runner adds the line number.
struct Failure {
    std::string message;
};

// Failure is not a std::exception; Play has a handler of its own for it.
[[noreturn]] void Fail(std::string message) {
    throw Failure{std::move(message)};
}

// Escaping keeps a text with line breaks on the one line of the failure message.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    quoted.append(ScriptRunner::Escaped(text));
    quoted.push_back('"');
    return quoted;
}

// The stream drops trailing zeros: 1.5 gives `1.5 s` and 200 gives `200 s`.
std::string Seconds(double seconds) {
    std::ostringstream out;
    out << seconds << " s";
    return out.str();
}

// Game time runs with the time scale; float steps may end a hair short of the mark.
constexpr double TIME_TOLERANCE = 1e-4;

}  // namespace

// The engine is kept by reference and must outlive the runner, as must the streams that the
// options point to.
ScriptRunner::ScriptRunner(Engine& engine, ScriptOptions options)
    : engine_(engine), options_(std::move(options)), gestures_(engine) {}

// A wait of 5 seconds gets 5 / 0.01 * 2 = 1000 seconds on the clock; one of 0.2 is raised to 1
// first and gets 200.
double ScriptRunner::WaitBound(double seconds) {
    return std::max(seconds, 1.0) / SLOWEST_TIME_SCALE * 2;
}

// Doubling the backslash keeps a backslash followed by `n` in the text apart from a real line
// break.
std::string ScriptRunner::Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// An object's own Text wins even when it is empty. The result is then an empty string, which
// `expect-text` without a text matches, and not an absent one.
std::optional<std::string> ScriptRunner::ShownText(const GameObject& object) {
    if (const Text* own = object.GetComponent<Text>()) {
        return own->text;
    }
    if (const Text* inner = object.GetComponentInChildren<Text>()) {
        return inner->text;
    }
    return std::nullopt;
}

void WriteScriptFailure(std::ostream& errors, int line, std::string_view message) {
    std::string text = "script line ";
    text += std::to_string(line);
    text += ": ";
    text += message;
    text += '\n';
    errors << text << std::flush;
}

int ScriptRunner::Run(std::istream& script) {
    std::ostream& errors = options_.errors != nullptr ? *options_.errors : std::cerr;
    std::vector<ScriptCommand> commands;
    try {
        commands = ScriptParser::Parse(script);
    } catch (const ScriptParseError& error) {
        WriteScriptFailure(errors, error.line(), error.what());
        return BAD_SCRIPT;
    }
    // The parser takes a broken read for the end of the script; without this test the part read so
    // far would be played as if it were whole.
    if (script.bad()) {
        errors << "script: reading failed" << std::endl;
        return BAD_SCRIPT;
    }
    return Play(commands);
}

// `stopWhen` may be unset, and calling an empty std::function throws, hence the test before the
// call.
bool ScriptRunner::Ended() const {
    return engine_.quitRequested() || (options_.stopWhen && options_.stopWhen());
}

// Both conditions are asked before each frame, so one that already holds runs no frame. The caller
// cannot tell which of them ended the loop and has to test again, as the wait and `expect-scene`
// do.
void ScriptRunner::RunUntil(const std::function<bool()>& done) {
    // Frame by frame: a loop that Run ends by its stop condition would tell the game that the
    // app quits.
    while (!Ended() && !done()) {
        engine_.Run(1);
    }
}

int ScriptRunner::Play(const std::vector<ScriptCommand>& commands) {
    std::ostream& errors = options_.errors != nullptr ? *options_.errors : std::cerr;
    // The first frame starts the scene's components and draws it, so that the first command
    // sees the screen as a player would.
    if (engine_.time().frameCount == 0 && !Ended()) {
        engine_.Run(1);
    }
    for (const ScriptCommand& command : commands) {
        // Asked between commands: a quit or stop that comes during a command skips the ones after
        // it.
        if (Ended()) {
            if (engine_.quitRequested()) {
                vorra::Log::Info("script: the game quit before line " +
                                 std::to_string(command.line) + ", which is not played");
            }
            break;
        }
        try {
            Execute(command);
        } catch (const Failure& failure) {
            WriteScriptFailure(errors, command.line, failure.message);
            return FAILED;
        } catch (const std::exception& error) {
            // Other exceptions that escape the command, such as from code run during a frame,
            // count as its failure too.
            WriteScriptFailure(errors, command.line, error.what());
            return FAILED;
        }
    }
    // A quit by the game wins over a stop, and gives FINISHED. The stop is asked about once more
    // after the last command, so one that comes then still gives INTERRUPTED.
    if (!engine_.quitRequested() && options_.stopWhen && options_.stopWhen()) {
        errors << "script: stopped before its end" << std::endl;
        return INTERRUPTED;
    }
    return FINISHED;
}

// Finds the object of a target or fails. Only a text target brings a rect, the one it was drawn
// in; `evenInactive` matters for paths alone.
ScriptRunner::Resolved ScriptRunner::Resolve(const ScriptTarget& target, bool evenInactive) const {
    if (target.kind == ScriptTarget::Kind::Text) {
        const auto drawn = TopmostDrawnText(engine_, target.value);
        if (!drawn) {
            Fail("no text " + Quoted(target.value) + " on screen");
        }
        return {drawn->object, drawn->rect};
    }
    const GameObject* object = engine_.Find(target.value, evenInactive);
    if (object == nullptr) {
        // The second lookup only serves the message, telling an inactive object from a path that
        // leads nowhere.
        if (!evenInactive && engine_.Find(target.value, true) != nullptr) {
            Fail(target.value + " is inactive");
        }
        Fail("no object " + target.value);
    }
    return {object, std::nullopt};
}

// Gives the point to press, in pixels. Visibility is checked before the place on screen, so that a
// hidden object is reported as hidden, with the reason.
Vector2 ScriptRunner::AimAt(const ScriptTarget& target) const {
    const Resolved resolved = Resolve(target, false);
    // A text target is found among what showed on screen, and so is visible.
    if (target.kind == ScriptTarget::Kind::Path) {
        RequireVisible(target, *resolved.object);
    }
    const std::optional<Rect> rect =
        resolved.rect ? resolved.rect : ScreenBoundsOf(*resolved.object);
    if (!rect) {
        Fail(target.Describe() + " has no place on screen");
    }
    // Only the centre counts: on a screen 800 wide, a target from x = 700 to 1000 has its centre
    // at 850 and fails although part of it is on screen.
    const Vector2 centre = rect->center();
    const Rect screen(0, 0, static_cast<float>(engine_.backend().screenWidth()),
                      static_cast<float>(engine_.backend().screenHeight()));
    if (!screen.Contains(centre)) {
        std::ostringstream message;
        message << target.Describe() << " is off the screen (its centre is at " << centre.x << ", "
                << centre.y << ")";
        Fail(message.str());
    }
    return centre;
}

// The first check can name what hides the object; the second catches one that nothing hides but
// that still drew nothing.
void ScriptRunner::RequireVisible(const ScriptTarget& target, const GameObject& object) const {
    if (const std::optional<Unseen> unseen = WhyUnseen(object)) {
        Fail(target.Describe() + " is hidden: " + unseen->Describe(object));
    }
    if (!DrewInLastFrame(engine_, object)) {
        Fail(target.Describe() + " drew nothing in the last frame");
    }
}

// For a path it is enough that the object is found active; it need not be visible.
std::string ScriptRunner::ShownOrFail(const ScriptTarget& target) const {
    const Resolved resolved = Resolve(target, false);
    const auto text = ShownText(*resolved.object);
    if (!text) {
        Fail(target.Describe() + " shows no text");
    }
    return *text;
}

void ScriptRunner::Execute(const ScriptCommand& command) {
    using Kind = ScriptCommand::Kind;
    switch (command.kind) {
        case Kind::Wait: {
            const TimeState& time = engine_.time();
            const Clock& clock = engine_.backend().clock();
            // Decided once, at the start of the wait. If the game pauses later, game time stands
            // still and the clock bound ends the loop.
            if (time.timeScale > 0) {
                const double from = time.time;
                // A wait of 2 seconds begun at 10 ends at 11.9999, so rounding in the summed steps
                // does not cost an extra frame.
                const double until = from + command.seconds - TIME_TOLERANCE;
                const double bound = clock.Now() + WaitBound(command.seconds);
                RunUntil([&] { return time.time >= until || clock.Now() >= bound; });
                // Reaching the bound is logged but is no failure; the script goes on with its next
                // command.
                if (time.time < until && !Ended()) {
                    vorra::Log::Warning("script line " + std::to_string(command.line) +
                                        ": the wait for " + Seconds(command.seconds) +
                                        " of game time ended at its bound of " +
                                        Seconds(WaitBound(command.seconds)) + " on the clock, " +
                                        Seconds(time.time - from) + " of game time later");
                }
            } else {
                // Paused game time would never get there; real seconds stand in.
                const double until = clock.Now() + command.seconds - TIME_TOLERANCE;
                RunUntil([&] { return clock.Now() >= until; });
            }
            break;
        }
        case Kind::Frames:
            // Asked before each frame, so that even a very long count can be stopped.
            for (int i = 0; i < command.frames && !Ended(); ++i) {
                engine_.Run(1);
            }
            break;
        case Kind::Tap:
            gestures_.Tap(AimAt(command.target));
            break;
        case Kind::Drag: {
            // Both ends are found before any input is sent, so a missing second target leaves no
            // half-finished drag, and both are measured on the same frame.
            const Vector2 from = AimAt(command.target);
            const Vector2 to = AimAt(command.to);
            gestures_.Drag(from, to, Gestures::StepsFor(from, to, MAX_DRAG_STEP));
            break;
        }
        case Kind::Key:
            gestures_.PressKey(command.key);
            break;
        case Kind::ExpectScene: {
            const Clock& clock = engine_.backend().clock();
            // The limit runs on the backend's clock, so a paused or slowed game does not stretch
            // it.
            const double until = clock.Now() + command.seconds;
            const auto there = [&] { return engine_.activeScene().name() == command.text; };
            RunUntil([&] { return there() || clock.Now() >= until; });
            // Tested again because the scene may have arrived in the very frame that used up the
            // time, which still passes. A run that has ended is left for Play to judge.
            if (!there() && !Ended()) {
                Fail("expected the scene " + command.text + " within " + Seconds(command.seconds) +
                     ", the active scene is " +
                     (engine_.activeScene().name().empty() ? std::string("none")
                                                           : engine_.activeScene().name()));
            }
            break;
        }
        case Kind::ExpectText: {
            // Compares once, without running a frame; a text that changes later needs a `wait` or
            // `frames` before this command.
            const std::string shown = ShownOrFail(command.target);
            if (shown != command.text) {
                Fail(command.target.Describe() + " shows " + Quoted(shown) + ", expected " +
                     Quoted(command.text));
            }
            break;
        }
        case Kind::ExpectVisible: {
            if (command.target.kind == ScriptTarget::Kind::Text) {
                // Called only for its failure when the text is not on screen.
                Resolve(command.target, false);
                break;
            }
            const Resolved resolved = Resolve(command.target, true);
            if (!resolved.object->activeInHierarchy()) {
                Fail(command.target.Describe() + " is inactive");
            }
            RequireVisible(command.target, *resolved.object);
            break;
        }
        case Kind::ExpectHidden: {
            if (command.target.kind == ScriptTarget::Kind::Text) {
                if (const auto drawn = TopmostDrawnText(engine_, command.target.value)) {
                    Fail(Quoted(command.target.value) + " is on screen (shown by " +
                         drawn->object->name() + ")");
                }
                break;
            }
            // A path without an object fails here as well, so a misspelt name does not pass for a
            // hidden one. Inactive objects are found and count as hidden if they drew nothing.
            const Resolved resolved = Resolve(command.target, true);
            if (DrewInLastFrame(engine_, *resolved.object)) {
                Fail(command.target.Describe() + " is visible");
            }
            break;
        }
        case Kind::Print: {
            std::ostream& output = options_.output != nullptr ? *options_.output : std::cout;
            // Escaped, so that each `print` gives one line of output whatever the text holds.
            output << Escaped(ShownOrFail(command.target)) << std::endl;
            break;
        }
        case Kind::Screenshot: {
            if (!options_.screenshot) {
                Fail("screenshot needs the window (run without --headless)");
            }
            const std::string problem = options_.screenshot(command.text);
            if (!problem.empty()) {
                Fail("no screenshot written to " + command.text + ": " + problem);
            }
            break;
        }
        case Kind::Quit:
            // Only asks the engine to quit; Play skips the commands that follow and returns
            // FINISHED.
            engine_.Quit();
            break;
    }
}

}  // namespace vorra::engine
