#include <bit>
#include <cstdint>
#include <vector>

#include "model/game_state.h"
#include "model/run_goal.h"
#include "model/same_color_goal.h"
#include "model/set_goal.h"

namespace Marlix {

namespace {

// The copies of one kind of shared object, found by the address of the original: an open
// addressing table sized once for the whole graph, since a game holds a few dozen of each.
// Stored is what the table keeps of a copy: its shared pointer, or a plain pointer when the
// copy's owner is elsewhere.
template <typename T, typename Stored = std::shared_ptr<T>>
class CopiesOf {
  public:
    explicit CopiesOf(size_t expected) {
        const size_t slots = std::bit_ceil(expected * 2 + 2);
        slots_.resize(slots);
        mask_ = slots - 1;
    }

    // The copy of the original, made by `make` on first sight; null stays null. A copy, not a
    // reference: a later copy may grow the table. `make` may ask the tables of other kinds,
    // never this one, since its slot is taken while it runs.
    template <typename Make>
    Stored Get(const std::shared_ptr<T>& original, Make make) {
        if (!original) {
            return nullptr;
        }
        size_t index = Hash(original.get()) & mask_;
        while (slots_[index].original != nullptr) {
            if (slots_[index].original == original.get()) {
                return slots_[index].copy;
            }
            index = (index + 1) & mask_;
        }
        if (++used_ * 2 > slots_.size()) {
            Grow();
            return Get(original, make);
        }
        slots_[index].original = original.get();
        slots_[index].copy = make(*original);
        return slots_[index].copy;
    }

  private:
    struct Slot {
        const T* original = nullptr;
        Stored copy{};
    };

    static size_t Hash(const T* pointer) {
        // Heap addresses differ in their middle bits; the low bits are alignment.
        const auto bits = reinterpret_cast<std::uintptr_t>(pointer);
        return static_cast<size_t>((bits >> 4) ^ (bits >> 12));
    }

    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.clear();
        slots_.resize(old.size() * 2);
        mask_ = slots_.size() - 1;
        used_ = 0;
        for (Slot& slot : old) {
            if (slot.original == nullptr) {
                continue;
            }
            used_++;
            size_t index = Hash(slot.original) & mask_;
            while (slots_[index].original != nullptr) {
                index = (index + 1) & mask_;
            }
            slots_[index] = std::move(slot);
        }
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t used_ = 0;
};

// Copies a game state's object graph with the sharing its stored form records: every card,
// goal, phase and player that several references reach in the original is one object in the
// copy too, and every list is a list of its own. So the copy is what writing the state and
// reading it back would give, without the bytes.
class GraphCopy {
  public:
    explicit GraphCopy(const GameState& original)
        : cardCount_(CardCount(original)),
          cardBlock_(std::make_shared<Marlix::Card[]>(cardCount_)),
          cards_(cardCount_),
          goals_(original.Phases.size() * 2),
          phases_(original.Phases.size()),
          players_(original.PlayerStates.size()) {}

    void Into(const GameState& original, GameState& copy) {
        copy.Phases = Phases(original.Phases);
        copy.PlayerStates.reserve(original.PlayerStates.size());
        for (const PlayerStatePtr& player : original.PlayerStates) {
            copy.PlayerStates.push_back(Player(player));
        }
        copy.discardPile.pile = Cards(original.discardPile.pile);
        copy.currentPlayerIndex = original.currentPlayerIndex;
        copy.cardDrawn = original.cardDrawn;
        copy.cardDisposed = original.cardDisposed;
        copy.cardIdSequence = original.cardIdSequence;
        copy.currentRound = original.currentRound;
        if (original.gameSettings) {
            // The stored form writes the settings as an object of their own, not a shared one.
            copy.gameSettings = std::make_shared<GameSettings>(*original.gameSettings);
        }
    }

  private:
    static size_t CardCount(const GameState& state) {
        size_t count = state.discardPile.pile.size();
        for (const PlayerStatePtr& player : state.PlayerStates) {
            if (player) {
                count += player->HandCards.size() + player->FirstGroup.size() +
                         player->SecondGroup.size() + 1;
            }
        }
        return count;
    }

    // All cards of the copy live in one block, each card a handle on its element: a clone is
    // taken at every draw, and one allocation instead of one per card halves its cost.
    CardPtr Card(const CardPtr& card) {
        Marlix::Card* copy = cards_.Get(card, [this](const Marlix::Card& c) {
            Marlix::Card* slot = &cardBlock_[nextCard_++];
            *slot = c;
            return slot;
        });
        return copy == nullptr ? nullptr : CardPtr(cardBlock_, copy);
    }

    CardList Cards(const CardList& cards) {
        CardList copy;
        copy.reserve(cards.size());
        for (const CardPtr& card : cards) {
            copy.push_back(Card(card));
        }
        return copy;
    }

    PhaseGoalPtr Goal(const PhaseGoalPtr& goal) {
        return goals_.Get(goal, [](const PhaseGoal& g) -> PhaseGoalPtr {
            // A goal is its kind and its length; reading a stored goal makes it the same way.
            switch (g.Kind()) {
                case GoalKind::Set:
                    return SetGoal::CreateSetGoal(g.neededLenght);
                case GoalKind::Run:
                    return RunGoal::CreateRunGoal(g.neededLenght);
                case GoalKind::SameColor:
                    return SameColorGoal::CreateSameColorGoal(g.neededLenght);
            }
            return SetGoal::CreateSetGoal(g.neededLenght);
        });
    }

    PhasePtr PhaseOf(const PhasePtr& phase) {
        return phases_.Get(phase, [this](const Phase& p) {
            return std::make_shared<Phase>(Goal(p.FirstGoal), Goal(p.SecondGoal));
        });
    }

    std::vector<PhasePtr> Phases(const std::vector<PhasePtr>& phases) {
        std::vector<PhasePtr> copy;
        copy.reserve(phases.size());
        for (const PhasePtr& phase : phases) {
            copy.push_back(PhaseOf(phase));
        }
        return copy;
    }

    PlayerStatePtr Player(const PlayerStatePtr& player) {
        return players_.Get(player, [this](const PlayerState& p) {
            auto copy = std::make_shared<PlayerState>(p.PlayerId, p.Name);
            copy->CurrentPhase = PhaseOf(p.CurrentPhase);
            copy->currentPhaseNumber = p.currentPhaseNumber;
            copy->HandCards = Cards(p.HandCards);
            copy->FirstGroup = Cards(p.FirstGroup);
            copy->SecondGroup = Cards(p.SecondGroup);
            copy->ActionCard = Card(p.ActionCard);
            copy->PhaseCompleted = p.PhaseCompleted;
            copy->roundPoints = p.roundPoints;
            return copy;
        });
    }

    size_t cardCount_;
    std::shared_ptr<Marlix::Card[]> cardBlock_;
    size_t nextCard_ = 0;
    CopiesOf<Marlix::Card, Marlix::Card*> cards_;
    CopiesOf<PhaseGoal> goals_;
    CopiesOf<Phase> phases_;
    CopiesOf<PlayerState> players_;
};

}  // namespace

std::shared_ptr<GameState> GameState::DeepClone() const {
    // The copy continues the original's stock, so it needs no seed of its own.
    std::shared_ptr<GameState> copy(new GameState(stockPileRandom));
    GraphCopy(*this).Into(*this, *copy);
    return copy;
}

GameState::GameState(const System::Random& stock) : stockPileRandom(stock) {}

}  // namespace Marlix
