/*
 * Runs the vorra-state commands, which all read a saved game into a state first and then print
 * something made from it. RunStateTool fills a Source from the command line, ReadState fetches the
 * text it points to and decodes it, and the chosen command writes its answer. Failures travel as
 * exceptions: usage errors end with status 2, and errors while reading, decoding or printing end
 * with 1.
 */
#include "tools/vorra-state/state_tool.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <iostream>

#include "model/saved_game_text.h"
#include "platform/core/log.h"
#include "platform/engine/prefs/data_folder.h"
#include "platform/engine/prefs/preferences_store.h"
#include "tools/vorra-state/game_state_dump.h"

namespace vorra::state {
namespace {

// A saved game is far smaller; the bound is the preferences store's, so that a file and the
// store's key refuse the same sizes, and a huge or endless input is never held in memory.
constexpr uintmax_t kMaxInputSize = PreferencesStore::kMaxFileSize;

// The default "-" means standard input and also stands for FILE not given, which RunStateTool
// relies on to reject FILE together with --prefs. The data folder counts only with
// fromPreferences.
struct Source {
    std::string file = "-";
    bool fromPreferences = false;
    std::string dataDir;
};

class InputError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void RefuseSize(const std::string& name) {
    throw InputError(name + " has more than " + std::to_string(kMaxInputSize) +
                     " bytes, more than a saved game holds");
}

// Reads the stream to its end, but never more than one byte beyond the bound, and keeps no
// more than the bound.
std::string ReadBounded(std::istream& stream, const std::string& name, uintmax_t expectedSize) {
    std::string text;
    text.reserve(static_cast<size_t>(std::min(expectedSize, kMaxInputSize)));
    std::array<char, 64 * 1024> buffer;
    while (stream) {
        // The text never exceeds the bound here, so room is at least 1. After exactly
        // kMaxInputSize bytes one more read asks for a single byte: if none comes the input is
        // accepted, otherwise it is refused.
        const uintmax_t room = kMaxInputSize + 1 - text.size();
        stream.read(buffer.data(),
                    static_cast<std::streamsize>(std::min<uintmax_t>(buffer.size(), room)));
        // A read that meets the end puts the stream in a failed state but may still have delivered
        // a last partial block, so that block is counted and appended before the loop tests the
        // stream again.
        const auto count = static_cast<size_t>(stream.gcount());
        if (text.size() + count > kMaxInputSize) {
            RefuseSize(name);
        }
        text.append(buffer.data(), count);
    }
    // Reaching the end sets the eof and fail bits as a matter of course; bad() singles out a real
    // read error.
    if (stream.bad()) {
        throw InputError("cannot read " + name);
    }
    return text;
}

// The Base64 text of the saved game. A file may end with a line break, which is not part of
// the text.
std::string ReadText(const Source& source, std::istream& in) {
    std::string text;
    if (source.fromPreferences) {
        const std::filesystem::path folder =
            source.dataDir.empty() ? DataFolder() : std::filesystem::path(source.dataDir);
        const std::filesystem::path file = folder / PreferencesStore::kFileName;
        PreferencesStore::Entries entries;
        try {
            entries = PreferencesStore::ReadFile(file);
        } catch (const PreferencesError& error) {
            throw InputError("the preferences file " + file.string() +
                             " is damaged: " + error.what());
        }
        const auto entry = entries.find(Marlix::SAVED_GAME_KEY);
        // An entry that exists but holds no text counts as no saved game.
        if (entry == entries.end() || !entry->second.textValue) {
            throw InputError("no saved game under the key \"" +
                             std::string(Marlix::SAVED_GAME_KEY) + "\" in " + file.string());
        }
        return *entry->second.textValue;
    }
    if (source.file == "-") {
        text = ReadBounded(in, "standard input", 0);
    } else {
        // A regular file that is too large is refused by its size, without reading it; other
        // files (pipes, devices) only by what they give.
        std::error_code error;
        // The overloads with an error code don't throw, so a path that doesn't exist gets as far
        // as the open below and its message.
        const bool regular = std::filesystem::is_regular_file(source.file, error);
        const uintmax_t size = regular ? std::filesystem::file_size(source.file, error) : 0;
        if (regular && !error && size > kMaxInputSize) {
            RefuseSize(source.file);
        }
        std::ifstream file(source.file, std::ios::binary);
        if (!file) {
            throw InputError("cannot open " + source.file);
        }
        // On failure file_size returns the largest uintmax_t, hence the 0. The size only sets how
        // much is reserved; ReadBounded keeps to the bound even if the file has grown since.
        text = ReadBounded(file, source.file, error ? 0 : size);
    }
    // Takes off any number of line breaks, including both characters of "\r\n"; trailing spaces
    // stay.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

Marlix::GameStatePtr ReadState(const Source& source, std::istream& in) {
    return Marlix::FromSavedText(ReadText(source, in));
}

void AddSourceOptions(CLI::App& command, Source& source) {
    command.add_option("FILE", source.file,
                       "Base64 text of a saved game; - or none: standard input");
    command.add_flag("--prefs", source.fromPreferences,
                     "read the \"state\" key of the preferences store instead");
    command.add_option("--data-dir", source.dataDir,
                       "the data folder of the preferences store (default: the user's)");
}

// The round is the stored currentRound, without the 1 that vorra-sim adds in its game line.
std::string Summary(const Marlix::GameState& state) {
    return "a game state of " + std::to_string(state.PlayerStates.size()) + " players, " +
           std::to_string(state.Phases.size()) + " phases, round " +
           std::to_string(state.currentRound);
}

}  // namespace

int RunStateTool(int argc, const char* const argv[], std::istream& in, std::ostream& out,
                 std::ostream& err) {
    CLI::App app{"Shows, checks and rewrites Vorra's saved games.", "vorra-state"};
    app.require_subcommand(1);
    Source source;
    CLI::App* show = app.add_subcommand("show", "print a saved game as readable JSON");
    CLI::App* check = app.add_subcommand("check", "exit 0 for a readable game state, else 1");
    CLI::App* rewrite = app.add_subcommand(
        "rewrite", "read a saved game and write it again in Vorra's stored form (Base64)");
    // The commands share one Source, which works because require_subcommand(1) admits exactly one
    // of them per call. That is also why the last branch below can only be rewrite.
    for (CLI::App* command : {show, check, rewrite}) {
        AddSourceOptions(*command, source);
    }
    try {
        app.parse(argc, argv);
        // Thrown inside the try block so that it is reported like any other usage error, with the
        // help and status 2.
        if (source.fromPreferences && source.file != "-") {
            throw CLI::ValidationError("FILE", "give either FILE or --prefs");
        }
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        err << "vorra-state: " << error.what() << "\n" << app.help();
        return 2;
    }
    try {
        const Marlix::GameStatePtr state = ReadState(source, in);
        if (show->parsed()) {
            out << FormatDump(DumpGameState(*state));
        } else if (check->parsed()) {
            // The check has no test of its own: getting here means ReadState returned without an
            // exception.
            out << "OK: " << Summary(*state) << "\n";
        } else {
            out << Marlix::ToSavedText(*state) << "\n";
        }
    } catch (const std::exception& error) {
        err << "ERROR: " << Log::SingleLine(error.what()) << "\n";
        return 1;
    }
    return 0;
}

}  // namespace vorra::state
