/*
 * Turns a game state into ordered JSON and lays that JSON out as text. Dumper walks the state with
 * two maps, one from an object's address to the path where it was first met and one from a phase
 * to its index, so the dump shows which objects are shared as well as their values. The order of
 * the walk therefore matters: phases come before players, and players before the discard pile. The
 * formatting functions know nothing of game states and work on the JSON values alone.
 */
#include "tools/vorra-state/game_state_dump.h"

#include <cmath>
#include <unordered_map>

namespace vorra::state {
namespace {

using nlohmann::ordered_json;
using namespace Marlix;

std::string Indexed(const std::string& path, size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// Walks the graph depth first in member order and remembers where each shared object was
// first seen.
class Dumper {
  public:
    ordered_json State(const GameState& state) {
        ordered_json dump;
        ordered_json phases = ordered_json::array();
        for (size_t i = 0; i < state.Phases.size(); i++) {
            // Filled before any player is visited, because CurrentPhase looks phases up here. If
            // the same phase object stands in the list twice, emplace keeps the first index.
            phaseIndex_.emplace(state.Phases[i].get(), i);
            phases.push_back(PhaseDump(state.Phases[i], Indexed("Phases", i)));
        }
        dump["Phases"] = std::move(phases);
        ordered_json players = ordered_json::array();
        for (size_t i = 0; i < state.PlayerStates.size(); i++) {
            players.push_back(PlayerDump(state.PlayerStates[i], Indexed("PlayerStates", i)));
        }
        dump["PlayerStates"] = std::move(players);
        // Visited after the players, so a card object that is in a hand as well as on the pile
        // carries its mark here, for example "sameObjectAs": "PlayerStates[1].HandCards[3]".
        dump["discardPile"] = Cards(state.discardPile.pile, "discardPile.pile");
        dump["currentPlayerIndex"] = state.currentPlayerIndex;
        dump["cardDrawn"] = state.cardDrawn;
        dump["cardDisposed"] = state.cardDisposed;
        dump["cardIdSequence"] = state.cardIdSequence;
        dump["currentRound"] = state.currentRound;
        dump["gameSettings"] = Settings(state.gameSettings);
        const System::Random::State& random = state.StockPileRandom().GetState();
        dump["stockPileRandom"] = {
            {"inext", random.inext}, {"inextp", random.inextp}, {"SeedArray", random.SeedArray}};
        return dump;
    }

  private:
    // Marks a second visit of the same object; answers whether it was one.
    bool SeenBefore(const void* object, const std::string& path, ordered_json& dump) {
        // An existing entry is left alone by emplace, so a third visit still names the first path.
        // The keys are bare addresses, which requires the state to stay unchanged during the walk.
        const auto [found, inserted] = firstPath_.emplace(object, path);
        if (!inserted) {
            dump["sameObjectAs"] = found->second;
        }
        return !inserted;
    }

    ordered_json Goal(const PhaseGoalPtr& goal, const std::string& path) {
        if (!goal) {
            return nullptr;
        }
        // Indexed by the numeric value of Kind(), so the names must keep the order of that
        // enumeration, and a new kind needs an entry here.
        static constexpr const char* kKinds[] = {"SetGoal", "RunGoal", "SameColorGoal"};
        ordered_json dump = {{"kind", kKinds[static_cast<int>(goal->Kind())]},
                             {"neededLenght", goal->neededLenght}};
        SeenBefore(goal.get(), path, dump);
        return dump;
    }

    ordered_json PhaseDump(const PhasePtr& phase, const std::string& path) {
        if (!phase) {
            return nullptr;
        }
        // Braced lists are evaluated left to right, so FirstGoal is visited first and a SecondGoal
        // that is the same object points back to it.
        ordered_json dump = {{"FirstGoal", Goal(phase->FirstGoal, path + ".FirstGoal")},
                             {"SecondGoal", Goal(phase->SecondGoal, path + ".SecondGoal")}};
        SeenBefore(phase.get(), path, dump);
        return dump;
    }

    ordered_json CurrentPhase(const PhasePtr& phase, const std::string& path) {
        const auto index = phaseIndex_.find(phase.get());
        if (index != phaseIndex_.end()) {
            return {{"phaseIndex", index->second}};
        }
        // A phase that is not in the Phases list is written out in full and flagged. The test for
        // an object keeps a null phase null, since assigning a key to a null JSON value would turn
        // it into an object.
        ordered_json dump = PhaseDump(phase, path);
        if (dump.is_object()) {
            dump["shared"] = false;
        }
        return dump;
    }

    ordered_json CardDump(const CardPtr& card, const std::string& path) {
        if (!card) {
            return nullptr;
        }
        ordered_json dump = {{"Id", card->Id},
                             {"Value", card->Value},
                             {"color", card->color},
                             {"PlayerIdOwner", nullptr}};
        if (card->PlayerIdOwner) {
            dump["PlayerIdOwner"] = *card->PlayerIdOwner;
        }
        // A card met again still shows all its values; the mark only follows them.
        SeenBefore(card.get(), path, dump);
        return dump;
    }

    ordered_json Cards(const CardList& cards, const std::string& path) {
        ordered_json dump = ordered_json::array();
        for (size_t i = 0; i < cards.size(); i++) {
            dump.push_back(CardDump(cards[i], Indexed(path, i)));
        }
        return dump;
    }

    ordered_json PlayerDump(const PlayerStatePtr& player, const std::string& path) {
        ordered_json dump;
        dump["PlayerId"] = player->PlayerId;
        dump["Name"] = player->Name;
        dump["CurrentPhase"] = CurrentPhase(player->CurrentPhase, path + ".CurrentPhase");
        dump["currentPhaseNumber"] = player->currentPhaseNumber;
        dump["HandCards"] = Cards(player->HandCards, path + ".HandCards");
        dump["FirstGroup"] = Cards(player->FirstGroup, path + ".FirstGroup");
        dump["SecondGroup"] = Cards(player->SecondGroup, path + ".SecondGroup");
        dump["ActionCard"] = CardDump(player->ActionCard, path + ".ActionCard");
        dump["PhaseCompleted"] = player->PhaseCompleted;
        dump["roundPoints"] = player->roundPoints;
        SeenBefore(player.get(), path, dump);
        return dump;
    }

    static ordered_json Settings(const GameSettingsPtr& settings) {
        if (!settings) {
            return nullptr;
        }
        return {{"RandomPhases", settings->RandomPhases},
                {"QuickPlay", settings->QuickPlay},
                {"Difficulty", settings->Difficulty},
                {"Players", settings->Players}};
    }

    std::unordered_map<const void*, std::string> firstPath_;
    std::unordered_map<const Phase*, size_t> phaseIndex_;
};

bool IsScalar(const ordered_json& value) {
    return !value.is_object() && !value.is_array();
}

bool AllScalars(const ordered_json& value) {
    for (const auto& element : value) {
        if (!IsScalar(element)) {
            return false;
        }
    }
    return true;
}

std::string Scalar(const ordered_json& value) {
    if (value.is_number_float()) {
        // The JSON library holds floats as doubles, and its own output of 0.1f would read
        // 0.10000000149011612. Going back to float loses nothing for a value that began as one.
        // NaN and infinity become null because JSON has no number for them.
        const auto number = static_cast<float>(value.get<double>());
        if (!std::isfinite(number)) {
            return "null";
        }
        return FormatFloat(number);
    }
    // With the replace handler, invalid UTF-8, say in a player's name, comes out as a replacement
    // character; the default handler would throw.
    return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// Writes one value; nesting is as deep as the dump's own structure (a few levels).
void Format(const ordered_json& value, int indent, std::string& out) {
    if (IsScalar(value)) {
        out += Scalar(value);
        return;
    }
    const bool object = value.is_object();
    out += object ? '{' : '[';
    if (value.empty()) {
        out += object ? '}' : ']';
        return;
    }
    // A card has only scalar members and takes one line, while a list of cards puts each card on
    // its own line. Called with indent 0, members stand 2 spaces in and the closing bracket at 0.
    const bool oneLine = AllScalars(value);
    const std::string inner(static_cast<size_t>(indent + 2), ' ');
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) {
            out += ',';
        }
        if (!oneLine) {
            out += '\n';
            out += inner;
        } else if (!first) {
            out += ' ';
        }
        first = false;
        if (object) {
            out +=
                ordered_json(it.key()).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
            out += ": ";
        }
        Format(*it, indent + 2, out);
    }
    if (!oneLine) {
        out += '\n';
        out.append(static_cast<size_t>(indent), ' ');
    }
    out += object ? '}' : ']';
}

}  // namespace

// A fresh Dumper for each call keeps the paths and phase indices of one state out of another's
// dump.
ordered_json DumpGameState(const GameState& state) {
    return Dumper().State(state);
}

std::string FormatDump(const ordered_json& dump) {
    std::string out;
    Format(dump, 0, out);
    out += '\n';
    return out;
}

}  // namespace vorra::state
