#include "tools/vorra-state/state_tool.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "model/stored_game.h"
#include "platform/core/log.h"
#include "platform/dotnet/base64.h"
#include "platform/engine/prefs/data_folder.h"
#include "platform/engine/prefs/preferences_store.h"
#include "tools/vorra-state/game_state_dump.h"

namespace vorra::state {
namespace {

constexpr std::string_view kStateKey = "state";

struct Source {
    std::string file = "-";
    bool fromPreferences = false;
    std::string dataDir;
};

class InputError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

std::string ReadAll(std::istream& stream) {
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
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
        const auto entry = entries.find(kStateKey);
        if (entry == entries.end() || !entry->second.textValue) {
            throw InputError("no saved game under the key \"state\" in " + file.string());
        }
        return *entry->second.textValue;
    }
    if (source.file == "-") {
        text = ReadAll(in);
    } else {
        std::ifstream file(source.file, std::ios::binary);
        if (!file) {
            throw InputError("cannot open " + source.file);
        }
        text = ReadAll(file);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

Marlix::GameStatePtr ReadState(const Source& source, std::istream& in) {
    const std::string text = ReadText(source, in);
    std::vector<uint8_t> bytes;
    try {
        bytes = System::Convert::FromBase64String(text);
    } catch (const System::FormatException& error) {
        throw InputError(error.what());
    }
    Marlix::GameStatePtr state = Marlix::ReadStoredGame(bytes);
    if (!state) {
        throw InputError("the stream's root is null, not a Marlix.GameState");
    }
    return state;
}

void AddSourceOptions(CLI::App& command, Source& source) {
    command.add_option("FILE", source.file,
                       "Base64 text of a saved game; - or none: standard input");
    command.add_flag("--prefs", source.fromPreferences,
                     "read the \"state\" key of the preferences store instead");
    command.add_option("--data-dir", source.dataDir,
                       "the data folder of the preferences store (default: the user's)");
}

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
    for (CLI::App* command : {show, check, rewrite}) {
        AddSourceOptions(*command, source);
    }
    try {
        app.parse(argc, argv);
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
            out << "OK: " << Summary(*state) << "\n";
        } else {
            const std::vector<uint8_t> bytes = Marlix::WriteStoredGame(*state);
            out << System::Convert::ToBase64String(bytes) << "\n";
        }
    } catch (const std::exception& error) {
        err << "ERROR: " << Log::SingleLine(error.what()) << "\n";
        return 1;
    }
    return 0;
}

}  // namespace vorra::state
