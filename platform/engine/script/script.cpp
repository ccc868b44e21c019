/*
 * Turns the text of a play script into ScriptCommand values, or throws ScriptParseError at the
 * first line it cannot accept. Parse gathers bounded lines from the stream; ParseLine cuts the
 * comment, looks the first word up in COMMANDS and takes the arguments off a Words cursor. Line
 * converts each argument to a checked value and knows the number to report on failure. Comments
 * are cut before escapes are resolved, so an escaped `#` survives. Words are views into the
 * caller's buffer until a conversion copies them.
 */
#include "platform/engine/script/script.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace vorra::engine {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Carriage returns go as well as blanks, so a script with CR LF line ends parses like one with LF.
// Blanks inside the text stay.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// The line without its comment: `#` opens one at the start or after a blank, never when
// escaped, so that texts may still contain it.
std::string_view WithoutComment(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i) {
        // Steps over the escaped character too, so `\#` opens no comment and `\\` is passed as a
        // pair. A backslash at the very end moves the index past the line, which ends the loop;
        // Unescape reports it later.
        if (line[i] == '\\') {
            ++i;
        } else if (line[i] == '#' && (i == 0 || IsBlank(line[i - 1]))) {
            return line.substr(0, i);
        }
    }
    return line;
}

// Splits the words of a line off one by one; the last argument of a command may take the
// rest of the line, blanks and all.
class Words {
  public:
    // Expects text without leading blanks: with one in front, the first Next() would return an
    // empty word.
    explicit Words(std::string_view rest) : rest_(rest) {}

    bool empty() const { return rest_.empty(); }
    // Trimming what follows the word keeps `rest_` free of leading blanks, so empty() means that
    // no argument is left. On `drag A  B C` two calls give `drag` and `A`, and Rest() then gives
    // `B C`.
    std::string_view Next() {
        size_t end = 0;
        while (end < rest_.size() && !IsBlank(rest_[end])) {
            ++end;
        }
        const std::string_view word = rest_.substr(0, end);
        rest_ = Trim(rest_.substr(end));
        return word;
    }
    // Leaves nothing behind, so a NoMore check after it passes.
    std::string_view Rest() { return std::exchange(rest_, std::string_view()); }

  private:
    std::string_view rest_;
};

// The context of one script line for error messages. `command` is a view, so a Line must not
// outlive the text given to ParseLine.
struct Line {
    int number;
    std::string_view command;

    [[noreturn]] void Fail(const std::string& message) const {
        throw ScriptParseError(number, message);
    }

    // One pass from left to right, so the result of one escape never becomes part of another:
    // `\\n` gives a backslash and an `n`, not a line break.
    std::string Unescape(std::string_view text) const {
        std::string out;
        out.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\\') {
                out.push_back(text[i]);
                continue;
            }
            // Has to come before the switch, whose `++i` would otherwise read past the end of the
            // view.
            if (i + 1 == text.size()) {
                Fail("a backslash ends the line (write \\\\ for a backslash)");
            }
            switch (text[++i]) {
                case 'n':
                    out.push_back('\n');
                    break;
                case '#':
                    out.push_back('#');
                    break;
                case '\\':
                    out.push_back('\\');
                    break;
                default:
                    Fail(std::string("unknown escape \\") + text[i] + " (known: \\n, \\#, \\\\)");
            }
        }
        return out;
    }

    std::string_view Required(Words& words, const char* what) const {
        if (words.empty()) {
            Fail(std::string(command) + " needs " + what);
        }
        return words.Next();
    }

    std::string_view RequiredRest(Words& words, const char* what) const {
        if (words.empty()) {
            Fail(std::string(command) + " needs " + what);
        }
        return words.Rest();
    }

    void NoMore(Words& words) const {
        if (!words.empty()) {
            Fail("unexpected '" + std::string(words.Rest()) + "' after " + std::string(command));
        }
    }

    // Escapes are resolved before the prefix is looked for, and the prefix is not stored:
    // `text:OK` becomes kind Text with the value `OK`. Whether a path leads to an object only
    // shows when the command is played.
    ScriptTarget Target(std::string_view written) const {
        constexpr std::string_view TEXT_PREFIX = "text:";
        std::string value = Unescape(written);
        if (value.starts_with(TEXT_PREFIX)) {
            value.erase(0, TEXT_PREFIX.size());
            if (value.empty()) {
                Fail("text: needs the words the target shows");
            }
            return {ScriptTarget::Kind::Text, std::move(value)};
        }
        return {ScriptTarget::Kind::Path, std::move(value)};
    }

    double Seconds(std::string_view written) const {
        double value = 0;
        const char* end = written.data() + written.size();
        const auto [ptr, error] = std::from_chars(written.data(), end, value);
        // `ptr != end` refuses a number with something behind it, such as `5s`. from_chars also
        // reads `inf` and `nan`, and a NaN would pass both range comparisons, so isfinite is
        // needed.
        if (error != std::errc() || ptr != end || !std::isfinite(value) || value < 0 ||
            value > ScriptParser::MAX_SECONDS) {
            std::string message = "'";
            message.append(written);
            message.append("' is not a number of seconds from 0 to ");
            message.append(std::to_string(static_cast<int>(ScriptParser::MAX_SECONDS)));
            Fail(std::move(message));
        }
        return value;
    }

    int FrameCount(std::string_view written) const {
        int value = 0;
        const char* end = written.data() + written.size();
        const auto [ptr, error] = std::from_chars(written.data(), end, value);
        // `2.5` fails because the integer conversion stops at the dot; a number too large for int
        // comes back as an error rather than wrapping.
        if (error != std::errc() || ptr != end || value < 1 || value > ScriptParser::MAX_FRAMES) {
            std::string message = "'";
            message.append(written);
            message.append("' is not a number of frames from 1 to ");
            message.append(std::to_string(ScriptParser::MAX_FRAMES));
            Fail(std::move(message));
        }
        return value;
    }
};

using Kind = ScriptCommand::Kind;

// Names match whole and in this case only. A new command needs an entry here, a case in ParseLine
// and one in ScriptRunner::Execute.
constexpr std::array<std::pair<std::string_view, Kind>, 12> COMMANDS = {{
    {"wait", Kind::Wait},
    {"frames", Kind::Frames},
    {"tap", Kind::Tap},
    {"drag", Kind::Drag},
    {"key", Kind::Key},
    {"expect-scene", Kind::ExpectScene},
    {"expect-text", Kind::ExpectText},
    {"expect-visible", Kind::ExpectVisible},
    {"expect-hidden", Kind::ExpectHidden},
    {"print", Kind::Print},
    {"screenshot", Kind::Screenshot},
    {"quit", Kind::Quit},
}};

constexpr std::array<std::pair<std::string_view, KeyCode>, 12> KEYS = {{
    {"back", KeyCode::Escape},
    {"escape", KeyCode::Escape},
    {"enter", KeyCode::Return},
    {"space", KeyCode::Space},
    {"tab", KeyCode::Tab},
    {"left", KeyCode::Left},
    {"right", KeyCode::Right},
    {"up", KeyCode::Up},
    {"down", KeyCode::Down},
    {"s", KeyCode::S},
    {"j", KeyCode::J},
    {"ctrl+z", KeyCode::Undo},
}};

}  // namespace

// Puts back the prefix that Line::Target took off.
std::string ScriptTarget::Describe() const {
    return kind == Kind::Text ? "text:" + value : value;
}

ScriptParseError::ScriptParseError(int line, const std::string& message)
    : std::runtime_error(message), line_(line) {}

std::optional<KeyCode> ScriptParser::KeyNamed(std::string_view name) {
    for (const auto& [keyName, key] : KEYS) {
        if (keyName == name) {
            return key;
        }
    }
    return std::nullopt;
}

std::optional<ScriptCommand> ScriptParser::ParseLine(std::string_view text, int number) {
    const std::string_view content = Trim(WithoutComment(text));
    if (content.empty()) {
        return std::nullopt;
    }
    Words words(content);
    const Line line{number, words.Next()};
    ScriptCommand command;
    command.line = number;
    // Needed because a fresh ScriptCommand already has the kind Quit: without the flag an unknown
    // word would parse as `quit`.
    bool known = false;
    for (const auto& [name, kind] : COMMANDS) {
        if (name == line.command) {
            command.kind = kind;
            known = true;
        }
    }
    if (!known) {
        line.Fail("unknown command '" + std::string(line.command) + "'");
    }

    switch (command.kind) {
        case Kind::Wait:
            command.seconds = line.Seconds(line.Required(words, "SECONDS"));
            break;
        case Kind::Frames:
            command.frames = line.FrameCount(line.Required(words, "N"));
            break;
        case Kind::Tap:
        case Kind::ExpectVisible:
        case Kind::ExpectHidden:
        case Kind::Print:
            command.target = line.Target(line.RequiredRest(words, "a TARGET"));
            break;
        case Kind::Drag:
            // The first target ends at the first blank and only the second may contain some: `drag
            // text:OK text:New Game` goes from `OK` to `New Game`.
            command.target = line.Target(line.Required(words, "two TARGETs"));
            command.to = line.Target(line.RequiredRest(words, "a second TARGET"));
            break;
        case Kind::Key: {
            const std::string_view name = line.Required(words, "a key NAME");
            const auto key = KeyNamed(name);
            if (!key) {
                line.Fail(
                    "unknown key '" + std::string(name) +
                    "' (known: back, escape, enter, space, tab, left, right, up, down, s, ctrl+z)");
            }
            command.key = *key;
            break;
        }
        case Kind::ExpectScene:
            command.text = line.Unescape(line.Required(words, "a scene NAME"));
            // `expect-scene Menu 10` waits up to 10 seconds, `expect-scene Menu` the default 5.
            command.seconds = words.empty() ? DEFAULT_SCENE_WAIT : line.Seconds(words.Next());
            break;
        case Kind::ExpectText:
            // The target is a single word here, since everything after it is the expected text:
            // `expect-text Hud/Score Score: 10` expects `Score: 10`.
            command.target = line.Target(line.Required(words, "a TARGET and a TEXT"));
            // No text at all expects an empty one.
            command.text = line.Unescape(words.Rest());
            break;
        case Kind::Screenshot:
            command.text = line.Unescape(line.RequiredRest(words, "a FILE"));
            break;
        case Kind::Quit:
            break;
    }
    // Catches surplus words after the commands that take single words, such as the 2 in `wait 1
    // 2`.
    line.NoMore(words);
    return command;
}

// A failed read ends the loop just as the end of the input does, so the caller has to test the
// stream's bad() afterwards.
std::vector<ScriptCommand> ScriptParser::Parse(std::istream& input) {
    std::vector<ScriptCommand> commands;
    std::string text;
    int number = 0;
    while (input) {
        text.clear();
        bool tooLong = false;
        bool any = false;
        for (int c = input.get(); c != std::char_traits<char>::eof() && c != '\n';
             c = input.get()) {
            any = true;
            // Characters beyond the limit are read but not stored, so a huge line costs no memory
            // and is refused once its end is reached.
            if (text.size() < MAX_LINE_LENGTH) {
                text.push_back(static_cast<char>(c));
            } else {
                tooLong = true;
            }
        }
        // After a final line break the next pass reads nothing and must not count as a line. A
        // last line without a break has set `any` and is still parsed.
        if (!any && !input) {
            break;
        }
        ++number;
        if (tooLong) {
            throw ScriptParseError(
                number, "line longer than " + std::to_string(MAX_LINE_LENGTH) + " characters");
        }
        // Blank and comment lines count towards this limit too.
        if (static_cast<size_t>(number) > MAX_LINES) {
            throw ScriptParseError(number,
                                   "script longer than " + std::to_string(MAX_LINES) + " lines");
        }
        std::string_view view = text;
        // A byte-order mark, as some editors write it.
        if (number == 1 && view.starts_with("\xEF\xBB\xBF")) {
            view.remove_prefix(3);
        }
        if (auto command = ParseLine(view, number)) {
            commands.push_back(std::move(*command));
        }
    }
    return commands;
}

}  // namespace vorra::engine
