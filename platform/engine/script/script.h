#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input_event.h"

namespace vorra::engine {

// What a script command aims at: an object path ("Root/Child", as Engine::Find resolves it) or
// the topmost drawn text that reads exactly `words` (written "text:WORDS").
struct ScriptTarget {
    enum class Kind { Path, Text };
    Kind kind = Kind::Path;
    std::string value;

    // The target as the script wrote it, for messages.
    std::string Describe() const;
    bool operator==(const ScriptTarget&) const = default;
};

// One line of a script, parsed.
struct ScriptCommand {
    enum class Kind {
        Wait,
        Frames,
        Tap,
        Drag,
        Key,
        ExpectScene,
        ExpectText,
        ExpectVisible,
        ExpectHidden,
        Print,
        Screenshot,
        Quit
    };
    Kind kind = Kind::Quit;
    int line = 0;
    ScriptTarget target;
    ScriptTarget to;     // drag
    std::string text;    // expect-text: the text; expect-scene: the scene; screenshot: the file
    double seconds = 0;  // wait; expect-scene: the time limit
    int frames = 0;
    KeyCode key = KeyCode::None;
};

// A line that is not a command, with its number (from 1).
class ScriptParseError : public std::runtime_error {
  public:
    ScriptParseError(int line, const std::string& message);
    int line() const { return line_; }

  private:
    int line_;
};

// Reads the command language of scripted play: one command a line, `#` at the start of a line
// or after a blank starts a comment, blank lines are skipped. An argument that may contain
// blanks (a text, `text:` words, a file name) runs to the end of the line; in arguments `\n`
// stands for a line break, `\#` for `#` and `\\` for a backslash. Every number is checked
// against a bound, so a script can never ask for an endless run or a nonsense value.
class ScriptParser {
  public:
    static constexpr size_t MAX_LINE_LENGTH = 4096;
    static constexpr size_t MAX_LINES = 100000;
    static constexpr double MAX_SECONDS = 24 * 60 * 60;
    static constexpr int MAX_FRAMES = 10000000;
    static constexpr double DEFAULT_SCENE_WAIT = 5;

    // The whole script; the first bad line throws ScriptParseError.
    static std::vector<ScriptCommand> Parse(std::istream& input);
    // One line; absent for a blank or comment line.
    static std::optional<ScriptCommand> ParseLine(std::string_view line, int number);
    // The key of a key name (back, escape, enter, space, tab, left, right, up, down).
    static std::optional<KeyCode> KeyNamed(std::string_view name);
};

}  // namespace vorra::engine
