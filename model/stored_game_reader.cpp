/*
 * Turns the bytes of a saved game into a GameState. ReadStoredGame parses them into an object
 * graph, and ModelBuilder walks that graph from the root, turning graph objects into model objects
 * and throwing StoredGameError where an invariant fails. Cards, goals, phases and players are
 * cached by graph index, so two references to one stored object end up as two pointers to one
 * model object. Lists are the opposite: each may be claimed by one member only. Phases are read
 * before players, because a player's phase number is checked against the number of phases.
 */
#include <unordered_map>
#include <unordered_set>

#include "model/run_goal.h"
#include "model/same_color_goal.h"
#include "model/set_goal.h"
#include "model/stored_game.h"
#include "model/stored_types.h"
#include "platform/dotnet/nrbf/graph_reader.h"

namespace Marlix {
namespace {

using System::Nrbf::ClassObject;
using System::Nrbf::Int32Array;
using System::Nrbf::Object;
using System::Nrbf::ObjectArray;
using System::Nrbf::ObjectGraph;
using System::Nrbf::ObjectRef;
using System::Nrbf::StringObject;
using System::Nrbf::Value;

// Names one list element in an error message: "Phases" with index 2 gives "Phases[2]".
std::string Indexed(std::string_view path, size_t index) {
    return std::string(path) + "[" + std::to_string(index) + "]";
}

// Builds the game state from a graph the stream reader has already checked against the stored
// types, so every member holds a value of its declared kind. What remains to check are the
// invariants of the model that the rules code relies on; paths in the messages name the member.
class ModelBuilder {
  public:
    // Keeps only a reference to the graph, so the graph has to live until Build has returned.
    explicit ModelBuilder(const ObjectGraph& graph) : graph_(graph), types_(StoredTypes::Get()) {}

    // A graph without a root is not an error here: the result is a null state, which callers have
    // to tell apart from a thrown StoredGameError.
    GameStatePtr Build() {
        if (!graph_.root) {
            return nullptr;
        }
        const Object& root = graph_.At(*graph_.root);
        const auto* object = std::get_if<ClassObject>(&root);
        // Types are compared by address. This works because the graph was read with the catalog of
        // the same StoredTypes instance that types_ refers to.
        if (object == nullptr || object->type != types_.gameState) {
            throw StoredGameError("the root object is " + TypeNameOf(root) + ", not a " +
                                  types_.gameState->name);
        }
        return State(*object);
    }

  private:
    static std::string TypeNameOf(const Object& object) {
        if (const auto* cls = std::get_if<ClassObject>(&object)) {
            return cls->type->WireName("...");
        }
        if (const auto* array = std::get_if<ObjectArray>(&object)) {
            return array->elementType->name + "[]";
        }
        if (std::holds_alternative<Int32Array>(object)) {
            return "System.Int32[]";
        }
        return "System.String";
    }

    // Returns null for a null member, so callers decide whether null is allowed. The std::get
    // relies on the earlier type check: a reference to a string or an array would throw
    // std::bad_variant_access instead of StoredGameError.
    const ClassObject* Class(const Value& value) const {
        const auto* ref = std::get_if<ObjectRef>(&value);
        return ref == nullptr ? nullptr : &std::get<ClassObject>(graph_.At(*ref));
    }

    static int32_t Int(const Value& value) { return std::get<int32_t>(value); }
    static bool Bool(const Value& value) { return std::get<bool>(value); }

    // Keeps a null string (nullopt) distinct from an empty one. CardAt preserves the difference
    // for the owner, while PlayerAt folds null into "". The text is copied, so the model does not
    // point into the graph.
    std::optional<std::string> Text(const Value& value) const {
        const auto* ref = std::get_if<ObjectRef>(&value);
        if (ref == nullptr) {
            return std::nullopt;
        }
        return std::string(std::get<StringObject>(graph_.At(*ref)).Text());
    }

    // The list object behind a member, which must be there and belong to this member alone: the
    // model keeps lists by value, so two owners of one list could not stay one list.
    const ClassObject& ListObject(const Value& value, const std::string& path) {
        const auto* ref = std::get_if<ObjectRef>(&value);
        if (ref == nullptr) {
            throw StoredGameError(path + " is null");
        }
        // Claims the list by its graph index as a side effect, so ListObject can be called just
        // once for a member; a second call for the same list would throw.
        if (!usedLists_.insert(ref->index).second) {
            throw StoredGameError(path + " is a list that another member also holds");
        }
        const auto& list = std::get<ClassObject>(graph_.At(*ref));
        const int32_t size = Int(list.members[ListMember::size]);
        // Has to come before the callers cast the size to size_t, where -1 would turn into a huge
        // count and be reported as exceeding the capacity.
        if (size < 0) {
            throw StoredGameError(path + " has the negative size " + std::to_string(size));
        }
        // Lets List and IntList fetch the array reference with std::get without a null check of
        // their own.
        if (!std::holds_alternative<ObjectRef>(list.members[ListMember::items])) {
            throw StoredGameError(path + " has no item array");
        }
        return list;
    }

    // The first _size elements of a list of class objects; none of them may be null, since the
    // rules code never expects a hole in a list.
    template <typename T, typename MakeElement>
    std::vector<std::shared_ptr<T>> List(const Value& value, const std::string& path,
                                         MakeElement makeElement) {
        // Checks the list object first, then the size against the array, then each element.
        // makeElement receives the element's object, its graph index as the cache key, and its
        // position for error paths.
        const ClassObject& list = ListObject(value, path);
        const auto size = static_cast<size_t>(Int(list.members[ListMember::size]));
        const auto& array =
            std::get<ObjectArray>(graph_.At(std::get<ObjectRef>(list.members[ListMember::items])));
        // The length is the capacity of the array, not the number of items present: size 3 in an
        // array of length 4 is fine, size 5 is not.
        if (size > static_cast<size_t>(array.length)) {
            throw StoredGameError(path + " has the size " + std::to_string(size) +
                                  " beyond its capacity " + std::to_string(array.length));
        }
        std::vector<std::shared_ptr<T>> elements;
        for (size_t i = 0; i < size; i++) {
            // The array carries only its non-null items, each with its position. With items at 0,
            // 1 and 3 and a size of 4, the entry at i = 2 has index 3, so element 2 is reported as
            // null. Running out of items before the size is reached means the same. Items at or
            // after the size are not looked at.
            if (i >= array.items.size() || array.items[i].index != static_cast<int32_t>(i)) {
                throw StoredGameError(Indexed(path, i) + " is null");
            }
            const auto& object = std::get<ClassObject>(graph_.At(array.items[i].object));
            // The vector grows with the items found instead of being reserved from the stored
            // size, so a large size over a nearly empty array fails at the first gap without a
            // large allocation.
            elements.push_back(makeElement(object, array.items[i].object.index, i));
        }
        return elements;
    }

    // Int arrays store their unused capacity as real entries, so the copy has to stop at the size:
    // three values in an array of four give three, and the padding is dropped.
    std::vector<int32_t> IntList(const Value& value, const std::string& path) {
        const ClassObject& list = ListObject(value, path);
        const auto size = static_cast<size_t>(Int(list.members[ListMember::size]));
        const auto& array =
            std::get<Int32Array>(graph_.At(std::get<ObjectRef>(list.members[ListMember::items])));
        if (size > array.values.size()) {
            throw StoredGameError(path + " has the size " + std::to_string(size) +
                                  " beyond its capacity " + std::to_string(array.values.size()));
        }
        return {array.values.begin(), array.values.begin() + static_cast<std::ptrdiff_t>(size)};
    }

    // The position is ignored because CardAt has no check that fails and so needs no path for a
    // message.
    CardList Cards(const Value& value, const std::string& path) {
        return List<Card>(value, path, [&](const ClassObject& object, uint32_t index, size_t) {
            return CardAt(object, index);
        });
    }

    CardPtr CardAt(const ClassObject& object, uint32_t index) {
        // operator[] inserts a null pointer on first sight, and the reference to it is filled in
        // below. A card that is both in a list and a player's ActionCard therefore becomes one
        // Card.
        CardPtr& card = cards_[index];
        if (!card) {
            card = std::make_shared<Card>(Int(object.members[CardMember::Id]),
                                          Int(object.members[CardMember::Value]),
                                          Int(object.members[CardMember::color]));
            card->PlayerIdOwner = Text(object.members[CardMember::PlayerIdOwner]);
        }
        return card;
    }

    // Passes null through, since a phase may lack its second goal; PhaseAt rejects a null first
    // goal itself.
    PhaseGoalPtr Goal(const Value& value) {
        const ClassObject* object = Class(value);
        if (object == nullptr) {
            return nullptr;
        }
        PhaseGoalPtr& goal = goals_[std::get<ObjectRef>(value).index];
        if (!goal) {
            const int32_t length = Int(object->members[GoalMember::neededLenght]);
            if (object->type == types_.setGoal) {
                goal = SetGoal::CreateSetGoal(length);
            } else if (object->type == types_.runGoal) {
                goal = RunGoal::CreateRunGoal(length);
            } else {
                // The catalog derives just three classes from the abstract goal type, so a goal
                // that is neither a set nor a run is a same-color goal.
                goal = SameColorGoal::CreateSameColorGoal(length);
            }
        }
        return goal;
    }

    // Reached both from the Phases list and from a player's CurrentPhase. As the list is read
    // first, a CurrentPhase that is also in the list resolves to the cached object, and the path
    // is used only when a phase is built for the first time.
    PhasePtr PhaseAt(const ClassObject& object, uint32_t index, const std::string& path) {
        PhasePtr& phase = phases_[index];
        if (!phase) {
            PhaseGoalPtr first = Goal(object.members[PhaseMember::FirstGoal]);
            if (!first) {
                throw StoredGameError(path + ".FirstGoal is null");
            }
            phase = std::make_shared<Phase>(std::move(first),
                                            Goal(object.members[PhaseMember::SecondGoal]));
        }
        return phase;
    }

    PlayerStatePtr PlayerAt(const ClassObject& object, uint32_t index, const std::string& path,
                            size_t phaseCount) {
        PlayerStatePtr& player = players_[index];
        // A player listed twice returns here before its lists are read again; otherwise the second
        // pass would claim the same HandCards list twice and ListObject would throw.
        if (player) {
            return player;
        }
        player = std::make_shared<PlayerState>(
            Text(object.members[PlayerStateMember::PlayerId]).value_or(""),
            Text(object.members[PlayerStateMember::Name]).value_or(""));
        const Value& currentPhase = object.members[PlayerStateMember::CurrentPhase];
        if (const ClassObject* phase = Class(currentPhase)) {
            player->CurrentPhase =
                PhaseAt(*phase, std::get<ObjectRef>(currentPhase).index, path + ".CurrentPhase");
        }
        player->currentPhaseNumber = Int(object.members[PlayerStateMember::currentPhaseNumber]);
        const int32_t number = player->currentPhaseNumber;
        // Valid numbers run from 0 to phaseCount - 1: with ten phases 9 passes and 10 throws. Zero
        // is also accepted when there are no phases, so a state without phases can be loaded.
        if (number < 0 || (static_cast<size_t>(number) >= phaseCount && number != 0)) {
            throw StoredGameError(path + ".currentPhaseNumber " + std::to_string(number) +
                                  " is not the index of a phase");
        }
        player->HandCards =
            Cards(object.members[PlayerStateMember::HandCards], path + ".HandCards");
        player->FirstGroup =
            Cards(object.members[PlayerStateMember::FirstGroup], path + ".FirstGroup");
        player->SecondGroup =
            Cards(object.members[PlayerStateMember::SecondGroup], path + ".SecondGroup");
        const Value& actionCard = object.members[PlayerStateMember::ActionCard];
        // A null ActionCard is allowed and leaves the player's member as the constructor set it.
        if (const ClassObject* card = Class(actionCard)) {
            player->ActionCard = CardAt(*card, std::get<ObjectRef>(actionCard).index);
        }
        player->PhaseCompleted = Bool(object.members[PlayerStateMember::PhaseCompleted]);
        player->roundPoints =
            IntList(object.members[PlayerStateMember::roundPoints], path + ".roundPoints");
        return player;
    }

    GameStatePtr State(const ClassObject& root) {
        auto state = std::make_shared<GameState>();
        // Has to be the first list read: the player callback below captures phaseCount, and
        // CurrentPhase references are meant to find their phases already in phases_.
        state->Phases = List<Phase>(root.members[GameStateMember::Phases], "Phases",
                                    [&](const ClassObject& object, uint32_t index, size_t i) {
                                        return PhaseAt(object, index, Indexed("Phases", i));
                                    });
        const size_t phaseCount = state->Phases.size();
        state->PlayerStates = List<PlayerState>(
            root.members[GameStateMember::PlayerStates], "PlayerStates",
            [&](const ClassObject& object, uint32_t index, size_t i) {
                return PlayerAt(object, index, Indexed("PlayerStates", i), phaseCount);
            });
        const ClassObject* pile = Class(root.members[GameStateMember::discardPile]);
        if (pile == nullptr) {
            throw StoredGameError("discardPile is null");
        }
        state->discardPile.pile = Cards(pile->members[PileMember::pile], "discardPile.pile");
        state->currentPlayerIndex = Int(root.members[GameStateMember::currentPlayerIndex]);
        const int32_t seat = state->currentPlayerIndex;
        const size_t seats = state->PlayerStates.size();
        // Follows the rule for phase numbers: with four players seats 0 to 3 pass, and with no
        // players only 0 does.
        if (seat < 0 || (static_cast<size_t>(seat) >= seats && seat != 0)) {
            throw StoredGameError("currentPlayerIndex " + std::to_string(seat) +
                                  " is not the index of a player");
        }
        state->cardDrawn = Bool(root.members[GameStateMember::cardDrawn]);
        state->cardDisposed = Bool(root.members[GameStateMember::cardDisposed]);
        state->cardIdSequence = Int(root.members[GameStateMember::cardIdSequence]);
        state->currentRound = Int(root.members[GameStateMember::currentRound]);
        // Settings are optional, so a null member leaves the state's gameSettings untouched.
        if (const ClassObject* settings = Class(root.members[GameStateMember::gameSettings])) {
            auto gameSettings = std::make_shared<GameSettings>();
            gameSettings->RandomPhases = Bool(settings->members[GameSettingsMember::RandomPhases]);
            gameSettings->QuickPlay = Bool(settings->members[GameSettingsMember::QuickPlay]);
            gameSettings->Difficulty =
                std::get<float>(settings->members[GameSettingsMember::Difficulty]);
            gameSettings->Players = Int(settings->members[GameSettingsMember::Players]);
            state->gameSettings = std::move(gameSettings);
        }
        // The generator is changed only after RandomState has accepted the whole stored state,
        // since that call throws on a bad one.
        state->StockPileRandom().SetState(
            RandomState(root.members[GameStateMember::stockPileRandom]));
        return state;
    }

    System::Random::State RandomState(const Value& value) const {
        const ClassObject* random = Class(value);
        if (random == nullptr) {
            throw StoredGameError("stockPileRandom is null");
        }
        System::Random::State state;
        state.inext = Int(random->members[RandomMember::inext]);
        state.inextp = Int(random->members[RandomMember::inextp]);
        const auto* table = std::get_if<ObjectRef>(&random->members[RandomMember::SeedArray]);
        if (table == nullptr) {
            throw StoredGameError("stockPileRandom.SeedArray is null");
        }
        const std::vector<int32_t>& values = std::get<Int32Array>(graph_.At(*table)).values;
        // The sizes have to match exactly because std::copy does not check its destination: a
        // longer table would be written past the end, and a shorter one would leave entries that
        // were not stored.
        if (values.size() != state.SeedArray.size()) {
            throw StoredGameError("stockPileRandom.SeedArray has " + std::to_string(values.size()) +
                                  " entries instead of " + std::to_string(state.SeedArray.size()));
        }
        std::copy(values.begin(), values.end(), state.SeedArray.begin());
        if (!System::Random::IsValidState(state)) {
            throw StoredGameError("stockPileRandom has the indices " + std::to_string(state.inext) +
                                  " and " + std::to_string(state.inextp) + " outside the table");
        }
        return state;
    }

    // Owned by the caller, ReadStoredGame.
    const ObjectGraph& graph_;
    const StoredTypes& types_;
    // The four caches are keyed by the object's index in the graph and hold one model object for
    // each stored one.
    std::unordered_map<uint32_t, CardPtr> cards_;
    std::unordered_map<uint32_t, PhaseGoalPtr> goals_;
    std::unordered_map<uint32_t, PhasePtr> phases_;
    std::unordered_map<uint32_t, PlayerStatePtr> players_;
    // Graph indices of list objects already claimed, across card, phase, player and int lists
    // alike.
    std::unordered_set<uint32_t> usedLists_;
};

}  // namespace

// The graph is a local that outlives the builder, and text and numbers are copied out of it, so
// the returned state stays valid once the graph is gone.
GameStatePtr ReadStoredGame(std::span<const uint8_t> bytes) {
    const ObjectGraph graph = System::Nrbf::ReadObjectGraph(bytes, StoredTypes::Get().catalog);
    return ModelBuilder(graph).Build();
}

}  // namespace Marlix
