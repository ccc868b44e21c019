/*
 * Turns a GameState into the bytes of a saved game. GraphBuilder walks the state and adds graph
 * objects children first, so a parent is added when the references it holds already exist; the
 * root comes last. Shared looks up each card, goal, phase and player by address in ObjectIndex,
 * which makes repeated pointers refer to one graph object, while lists get an object of their own
 * each time. WriteStoredGame then serializes the finished graph. Strings in the graph point into
 * the state, so the state has to stay alive and unchanged until the bytes are written.
 */
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "model/stored_game.h"
#include "model/stored_types.h"
#include "platform/dotnet/nrbf/graph_writer.h"

namespace Marlix {
namespace {

using System::Nrbf::ArrayItem;
using System::Nrbf::ClassObject;
using System::Nrbf::ClassType;
using System::Nrbf::Int32Array;
using System::Nrbf::ObjectArray;
using System::Nrbf::ObjectGraph;
using System::Nrbf::ObjectRef;
using System::Nrbf::StringObject;
using System::Nrbf::Value;

// The capacity a list of this size has when it was filled by adding one element at a time:
// 0 for an empty list, then 4, doubling as it grows. The model does not keep capacities.
int32_t GrownCapacity(size_t size) {
    size_t capacity = 0;
    while (capacity < size) {
        // Size 4 stops at 4; size 5 goes from 0 to 4 to 8.
        capacity = capacity == 0 ? 4 : capacity * 2;
    }
    return static_cast<int32_t>(capacity);
}

// The graph objects of shared model objects by address: open addressing in a table of a
// power-of-two size, so that a whole game costs one allocation instead of one a card.
class ObjectIndex {
  public:
    // Sizes the table so that count entries fit without another rehash.
    void Reserve(size_t count) { Rehash(TableSize(count)); }
    // The key must not be null, because a null key marks a free slot. The returned pointer goes
    // into the table and is invalid after an Insert that grows it, so copy the reference before
    // adding anything.
    const ObjectRef* Find(const void* key) const {
        if (slots_.empty()) {
            return nullptr;
        }
        // Probes slot by slot, with the mask wrapping the last slot to 0. The loop ends because
        // Insert keeps at least half the slots free, so a missing key runs into an empty one.
        for (size_t at = Home(key);; at = (at + 1) & (slots_.size() - 1)) {
            if (slots_[at].key == key) {
                return &slots_[at].ref;
            }
            if (slots_[at].key == nullptr) {
                return nullptr;
            }
        }
    }
    // Does not look for an existing entry, so the key must not be in the table yet; Shared makes
    // sure by calling Find first.
    void Insert(const void* key, ObjectRef ref) {
        // Keeps the table at most half full. With 16 slots the eighth entry still fits (8 * 2 =
        // 16), while the ninth needs 18 and doubles the table to 32.
        if ((used_ + 1) * 2 > slots_.size()) {
            Rehash(TableSize(used_ + 1));
        }
        Place(key, ref);
        used_++;
    }

  private:
    struct Slot {
        const void* key = nullptr;
        ObjectRef ref;
    };
    // The smallest power of two, from 16 up, that is at least twice the count: 100 entries give
    // 256. The masks in Home, Find and Place work only with a power of two.
    static size_t TableSize(size_t count) {
        size_t size = 16;
        while (size < count * 2) {
            size *= 2;
        }
        return size;
    }
    // Objects are aligned, so the low bits of their addresses hardly differ. The multiplication
    // spreads the differences upwards, and the slot is taken from the upper half of the product.
    size_t Home(const void* key) const {
        const uint64_t bits = reinterpret_cast<uintptr_t>(key) * 0x9e3779b97f4a7c15u;
        return static_cast<size_t>(bits >> 32) & (slots_.size() - 1);
    }
    // Leaves used_ alone so that Rehash can move entries with it; needs a free slot and a key that
    // is not yet present.
    void Place(const void* key, ObjectRef ref) {
        size_t at = Home(key);
        while (slots_[at].key != nullptr) {
            at = (at + 1) & (slots_.size() - 1);
        }
        slots_[at] = {key, ref};
    }
    void Rehash(size_t size) {
        if (size <= slots_.size()) {
            return;
        }
        // The mask depends on the table size, so the entries cannot be copied across by position
        // and each one is placed anew.
        std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
        for (const Slot& slot : old) {
            if (slot.key != nullptr) {
                Place(slot.key, slot.ref);
            }
        }
    }

    // Empty until the first Reserve or Insert, which is why Find checks for that before it
    // computes a slot.
    std::vector<Slot> slots_;
    size_t used_ = 0;
};

// Turns a game state into the object graph of its stored form. Shared model objects (cards,
// phases, goals, players) become one graph object each; every list gets its own list object,
// and empty lists of one element type share one empty array as they do in the runtime.
class GraphBuilder {
  public:
    GraphBuilder() : types_(StoredTypes::Get()) {}

    // Can be called once for each builder: the graph is moved out at the end, while the reference
    // caches would still hold references into it.
    ObjectGraph Build(const GameState& state) {
        // About two graph objects a card (the card, its place in a list) and a few dozen more.
        size_t cards = state.discardPile.pile.size();
        for (const PlayerStatePtr& player : state.PlayerStates) {
            // The extra one stands for the player's ActionCard. Every player pointer is
            // dereferenced here, so none may be null.
            cards += player->HandCards.size() + player->FirstGroup.size() +
                     player->SecondGroup.size() + 1;
        }
        graph_.objects.reserve(cards + 64 + 16 * state.PlayerStates.size());
        // Only an estimate; Insert still grows the index when there are more shared objects.
        shared_.Reserve(cards + 64);
        // Sized from the type and filled by the member indices, so the order of the assignments
        // affects the order of graph objects but not which member gets which value.
        std::vector<Value> members(types_.gameState->members.size());
        members[GameStateMember::Phases] = List(*types_.phaseList, *types_.phase, state.Phases,
                                                [&](const PhasePtr& p) { return PhaseObject(p); });
        members[GameStateMember::PlayerStates] =
            List(*types_.playerList, *types_.playerState, state.PlayerStates,
                 [&](const PlayerStatePtr& p) { return PlayerObject(p); });
        members[GameStateMember::discardPile] = PileObject(state.discardPile);
        members[GameStateMember::currentPlayerIndex] = state.currentPlayerIndex;
        members[GameStateMember::cardDrawn] = state.cardDrawn;
        members[GameStateMember::cardDisposed] = state.cardDisposed;
        members[GameStateMember::cardIdSequence] = state.cardIdSequence;
        members[GameStateMember::currentRound] = state.currentRound;
        members[GameStateMember::gameSettings] = SettingsObject(state.gameSettings);
        members[GameStateMember::stockPileRandom] = RandomObject(state.StockPileRandom());
        graph_.root = graph_.Add(ClassObject{types_.gameState, std::move(members)});
        // graph_ is a member, so without the std::move it would be copied.
        return std::move(graph_);
    }

  private:
    template <typename T, typename MakeElement>
    Value List(const ClassType& listType, const ClassType& elementType,
               const std::vector<std::shared_ptr<T>>& elements, MakeElement makeElement) {
        ObjectRef array;
        if (elements.empty()) {
            array = EmptyArray(elementType);
        } else {
            // The array's length is the capacity, but only real elements become items: five cards
            // give length 8 and items 0 to 4.
            ObjectArray items{&elementType, GrownCapacity(elements.size()), {}};
            items.items.reserve(elements.size());
            for (size_t i = 0; i < elements.size(); i++) {
                const Value element = makeElement(elements[i]);
                // A null element gets no item but still counts in the list's size, which leaves a
                // gap that the reader reports as a null element.
                if (const auto* ref = std::get_if<ObjectRef>(&element)) {
                    items.items.push_back(ArrayItem{static_cast<int32_t>(i), *ref});
                }
            }
            array = graph_.Add(std::move(items));
        }
        return ListObject(listType, array, elements.size());
    }

    Value IntList(const std::vector<int32_t>& values) {
        ObjectRef array;
        if (values.empty()) {
            if (!emptyIntArray_) {
                emptyIntArray_ = graph_.Add(Int32Array{});
            }
            array = *emptyIntArray_;
        } else {
            Int32Array items{values};
            // An int array has no separate length, so its unused capacity is written as zeros:
            // five values become eight entries, and the list's size tells the reader where to
            // stop.
            items.values.resize(static_cast<size_t>(GrownCapacity(values.size())), 0);
            array = graph_.Add(std::move(items));
        }
        return ListObject(*types_.intList, array, values.size());
    }

    // A list written by adding its elements one by one: its change counter equals its size.
    Value ListObject(const ClassType& listType, ObjectRef array, size_t size) {
        const auto count = static_cast<int32_t>(size);
        // The values follow the order of ListMember: items, size, version.
        return graph_.Add(ClassObject{&listType, {array, count, count}});
    }

    // Only the array is shared, not the list object around it; the reader rejects a list object
    // held by two members but accepts a shared array. The key is the type's address, which is
    // fixed for the life of the catalog.
    ObjectRef EmptyArray(const ClassType& elementType) {
        const auto found = emptyArrays_.find(&elementType);
        if (found != emptyArrays_.end()) {
            return found->second;
        }
        const ObjectRef array = graph_.Add(ObjectArray{&elementType, 0, {}});
        emptyArrays_.emplace(&elementType, array);
        return array;
    }

    // The graph object of a shared model object, made on first sight.
    template <typename Make>
    Value Shared(const void* object, Make make) {
        if (object == nullptr) {
            return std::monostate{};
        }
        if (const ObjectRef* found = shared_.Find(object)) {
            return *found;
        }
        // make may itself call Shared, as a player does for its phase and cards, and so may grow
        // the index. The object is registered only afterwards, so a cycle of references would
        // recurse without end; players, phases, goals and cards form none.
        const ObjectRef ref = make();
        shared_.Insert(object, ref);
        return ref;
    }

    // The state outlives the graph, which is written before Build's caller returns.
    Value Text(const std::string& text) { return graph_.Add(StringObject{{}, &text}); }

    Value CardObject(const CardPtr& card) {
        return Shared(card.get(), [&] {
            std::vector<Value> members(types_.card->members.size());
            members[CardMember::Id] = card->Id;
            members[CardMember::Value] = card->Value;
            members[CardMember::color] = card->color;
            // A missing owner is written as null, not as an empty string, so the reader gets
            // nullopt back.
            members[CardMember::PlayerIdOwner] =
                card->PlayerIdOwner ? Text(*card->PlayerIdOwner) : Value{};
            return graph_.Add(ClassObject{types_.card, std::move(members)});
        });
    }

    Value Cards(const CardList& cards) {
        return List(*types_.cardList, *types_.card, cards,
                    [&](const CardPtr& card) { return CardObject(card); });
    }

    const ClassType* GoalType(const PhaseGoal& goal) const {
        switch (goal.Kind()) {
            case GoalKind::Set:
                return types_.setGoal;
            case GoalKind::Run:
                return types_.runGoal;
            case GoalKind::SameColor:
                return types_.sameColorGoal;
        }
        // Reached only when Kind returns a value outside the three enumerators.
        return types_.setGoal;
    }

    Value GoalObject(const PhaseGoalPtr& goal) {
        return Shared(goal.get(), [&] {
            // One member list fits all three goal classes, since each declares neededLenght as its
            // single member.
            return graph_.Add(ClassObject{GoalType(*goal), {goal->neededLenght}});
        });
    }

    Value PhaseObject(const PhasePtr& phase) {
        return Shared(phase.get(), [&] {
            std::vector<Value> members(types_.phase->members.size());
            members[PhaseMember::FirstGoal] = GoalObject(phase->FirstGoal);
            members[PhaseMember::SecondGoal] = GoalObject(phase->SecondGoal);
            return graph_.Add(ClassObject{types_.phase, std::move(members)});
        });
    }

    Value PlayerObject(const PlayerStatePtr& player) {
        return Shared(player.get(), [&] {
            std::vector<Value> members(types_.playerState->members.size());
            // Text adds a new string object on every call, so equal ids and names are not merged,
            // and an empty one is written as a string instead of null.
            members[PlayerStateMember::PlayerId] = Text(player->PlayerId);
            members[PlayerStateMember::Name] = Text(player->Name);
            // Phases were added before the players, so a current phase from that list is found by
            // address and only referenced here.
            members[PlayerStateMember::CurrentPhase] = PhaseObject(player->CurrentPhase);
            members[PlayerStateMember::currentPhaseNumber] = player->currentPhaseNumber;
            members[PlayerStateMember::HandCards] = Cards(player->HandCards);
            members[PlayerStateMember::FirstGroup] = Cards(player->FirstGroup);
            members[PlayerStateMember::SecondGroup] = Cards(player->SecondGroup);
            members[PlayerStateMember::ActionCard] = CardObject(player->ActionCard);
            members[PlayerStateMember::PhaseCompleted] = player->PhaseCompleted;
            members[PlayerStateMember::roundPoints] = IntList(player->roundPoints);
            return graph_.Add(ClassObject{types_.playerState, std::move(members)});
        });
    }

    // The pile is held by value in the state, so there is no second owner and no need for Shared.
    Value PileObject(const Pile& pile) {
        return graph_.Add(ClassObject{types_.pile, {Cards(pile.pile)}});
    }

    Value SettingsObject(const GameSettingsPtr& settings) {
        // Null settings are written as a null member, which the reader accepts.
        if (!settings) {
            return std::monostate{};
        }
        std::vector<Value> members(types_.gameSettings->members.size());
        members[GameSettingsMember::RandomPhases] = settings->RandomPhases;
        members[GameSettingsMember::QuickPlay] = settings->QuickPlay;
        members[GameSettingsMember::Difficulty] = settings->Difficulty;
        members[GameSettingsMember::Players] = settings->Players;
        return graph_.Add(ClassObject{types_.gameSettings, std::move(members)});
    }

    Value RandomObject(const System::Random& random) {
        const System::Random::State& state = random.GetState();
        // Written at its exact size, without the padding that lists get, because the reader
        // rejects a table of any other size.
        Int32Array table{std::vector<int32_t>(state.SeedArray.begin(), state.SeedArray.end())};
        const ObjectRef seedArray = graph_.Add(std::move(table));
        return graph_.Add(ClassObject{types_.random, {state.inext, state.inextp, seedArray}});
    }

    const StoredTypes& types_;
    ObjectGraph graph_;
    // One index serves cards, goals, phases and players, as separate live objects have different
    // addresses.
    ObjectIndex shared_;
    std::unordered_map<const ClassType*, ObjectRef> emptyArrays_;
    std::optional<ObjectRef> emptyIntArray_;
};

}  // namespace

std::vector<uint8_t> WriteStoredGame(const GameState& state) {
    // The temporary builder and its graph last until the end of this expression, and the state
    // belongs to the caller, so the string pointers stay valid throughout the write.
    return System::Nrbf::WriteObjectGraph(GraphBuilder().Build(state), kStoredLibraryName);
}

}  // namespace Marlix
