#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "model/card.h"
#include "model/game_settings.h"
#include "model/phase.h"
#include "model/pile.h"
#include "model/player_state.h"
#include "platform/dotnet/random.h"

namespace Marlix {

// The whole state of one game: the ten phases, the players, the discard pile, whose turn it is
// and how far the turn has got, the round counter, the settings and the generator of the stock.
// There is no deck: every card is generated on demand with the frequencies of a 108-card deck
// and gets a fresh id. The state keeps the turn flags and offers the elementary moves; the
// callers enforce the rules of the turn. It owns every object of its graph; copies are made by
// DeepClone, which keeps the graph's sharing as the stored form does, never by copying the
// object.
class GameState {
  public:
    static constexpr int32_t INITIAL_HAND_CARDS = 10;
    // Percent of joker tuning per unit of difficulty.
    static constexpr float DIFFICULTY_PERCENT_FACTOR = 0.5f;

    // The stock generator is seeded from the clock, or with the given seed.
    GameState();
    explicit GameState(int32_t stockSeed);
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;
    GameState(GameState&&) = default;
    GameState& operator=(GameState&&) = default;

    std::vector<PhasePtr> Phases;
    std::vector<PlayerStatePtr> PlayerStates;
    Pile discardPile;
    int32_t currentPlayerIndex = 0;
    bool cardDrawn = false;
    bool cardDisposed = false;
    int32_t cardIdSequence = 0;
    int32_t currentRound = 0;
    GameSettingsPtr gameSettings;

    System::Random& StockPileRandom() { return stockPileRandom; }
    const System::Random& StockPileRandom() const { return stockPileRandom; }

    // Players and turn.
    PlayerStatePtr GetPlayerState(int32_t playerIndex) const;
    PlayerStatePtr CurrentPlayerState() const { return GetPlayerState(currentPlayerIndex); }
    // The same two without sharing the player: no reference count is touched, for the
    // computer's decisions, which ask at every step.
    PlayerState* PlayerAt(int32_t playerIndex) const {
        return playerIndex >= 0 && static_cast<size_t>(playerIndex) < PlayerStates.size()
                   ? PlayerStates[static_cast<size_t>(playerIndex)].get()
                   : nullptr;
    }
    PlayerState* CurrentPlayer() const { return PlayerAt(currentPlayerIndex); }
    int32_t NextPlayerIndex() const;
    void SelectNextPlayer();
    int32_t GetPlayerIndex(const std::string& playerId) const;
    int32_t GetPlayerIndex(const PlayerState* playerState) const;
    std::vector<PlayerStatePtr> PlayersWithCompletedPhase() const;
    int32_t MaxCurrentPhase() const;
    PlayerStatePtr AddPlayer(const std::string& uuid, const std::string& name);

    // Cards.
    CardPtr GetNextCardFromStock(bool valueOnly, bool forAIPlayer);
    CardPtr GenerateRandomCard(int32_t id);
    void InitiateHandcards(PlayerState& ps, bool forAIPlayer);
    void TakeCardFromStock();
    void TakeCardFromDisposePile();
    // Both take the card by value: callers pass elements of the very lists they change
    // (hand.front()), which a reference would see replaced or freed mid-way.
    void DisposeCard(CardPtr card);
    void RemoveCard(CardPtr card);
    bool CanHitCardAnywhere(const CardPtr& card) const;
    void SortCards();

    // Round and game.
    PlayerStatePtr PhaseWinner() const;
    PlayerStatePtr GameWinner() const;
    void ComputeCardPoints();
    void StartNexRound();
    // Fixes the jokers of every laid-down group (seat order, first group then second).
    void FreezeCompletedGroups();
    // The same for the groups of one seat, when the seat has laid them down. A frozen group stays
    // as it is when frozen again, so after a change to one seat's groups this is all the freezing
    // that changes anything.
    void FreezeCompletedGroupsOf(int32_t seat);

    // Copies and storage: the stored form is the MS-NRBF object graph of the state. The copy is
    // independent of the original (generator state and card ids included) and equal to what
    // writing and reading the stored form would give: serialising either gives the same bytes.
    std::shared_ptr<GameState> DeepClone() const;
    void Serialize(std::ostream& output) const;
    // Null when the stream's root is null; throws when it is not a readable game state.
    static std::shared_ptr<GameState> Deserialize(std::istream& input);

  private:
    static void FreezeCompletedGroups(PlayerState& player);
    // A state that continues the given generator (DeepClone), with nothing else set.
    explicit GameState(const System::Random& stock);
    // The next card id; the sequence wraps around instead of overflowing.
    int32_t TakeCardId();
    System::Random stockPileRandom;
};

using GameStatePtr = std::shared_ptr<GameState>;

}  // namespace Marlix
