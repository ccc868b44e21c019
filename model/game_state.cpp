/*
 * Runs the elementary moves of a game on one shared state: dealing, drawing, discarding, passing
 * the turn, scoring and starting rounds. Every new card comes from GetNextCardFromStock, which
 * draws from the stock generator and the id sequence, so the order of calls decides which cards a
 * seed gives. A turn draws, disposes and then calls SelectNextPlayer, which resets the two turn
 * flags. At a round's end, points must be computed before StartNexRound advances the round and
 * replaces hands.
 */
#include "model/game_state.h"

#include <algorithm>

#include "model/card_list.h"
#include "model/card_recycler.h"
#include "platform/core/log.h"

namespace Marlix {

GameState::GameState() = default;

GameState::GameState(int32_t stockSeed) : stockPileRandom(stockSeed) {}

PlayerStatePtr GameState::GetPlayerState(int32_t playerIndex) const {
    if (playerIndex < 0 || playerIndex >= static_cast<int32_t>(PlayerStates.size())) {
        return nullptr;
    }
    return PlayerStates[static_cast<size_t>(playerIndex)];
}

int32_t GameState::NextPlayerIndex() const {
    const int32_t next = currentPlayerIndex + 1;
    // The last seat is followed by seat 0; without players the answer is 0 as well.
    return next >= static_cast<int32_t>(PlayerStates.size()) ? 0 : next;
}

void GameState::SelectNextPlayer() {
    currentPlayerIndex = NextPlayerIndex();
    cardDrawn = false;
    cardDisposed = false;
}

int32_t GameState::GetPlayerIndex(const std::string& playerId) const {
    for (size_t i = 0; i < PlayerStates.size(); i++) {
        if (PlayerStates[i]->PlayerId == playerId) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Compares addresses, not ids, so a player taken from a DeepClone is not found here and gives -1.
int32_t GameState::GetPlayerIndex(const PlayerState* playerState) const {
    for (size_t i = 0; i < PlayerStates.size(); i++) {
        if (PlayerStates[i].get() == playerState) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

std::vector<PlayerStatePtr> GameState::PlayersWithCompletedPhase() const {
    std::vector<PlayerStatePtr> players;
    std::copy_if(PlayerStates.begin(), PlayerStates.end(), std::back_inserter(players),
                 [](const PlayerStatePtr& player) { return player->PhaseCompleted; });
    return players;
}

int32_t GameState::MaxCurrentPhase() const {
    int32_t highest = 0;
    for (const PlayerStatePtr& player : PlayerStates) {
        highest = std::max(highest, player->currentPhaseNumber);
    }
    return highest;
}

PlayerStatePtr GameState::AddPlayer(const std::string& uuid, const std::string& name) {
    auto player = std::make_shared<PlayerState>(uuid, name);
    // Read before the push: the first player added is the local one, every later one counts as a
    // computer player. After the push this would be true for all.
    const bool forAIPlayer = !PlayerStates.empty();
    PlayerStates.push_back(player);
    player->CurrentPhase = Phases.empty() ? nullptr : Phases.front();
    player->currentPhaseNumber = 0;
    // Room for what a player's lists usually grow to, taken once, so that a game played to its
    // end seldom asks the free store for more: the computer plays thousands of steps a game.
    constexpr size_t CARDS = 32;
    constexpr size_t ROUNDS = 64;
    player->HandCards.reserve(CARDS);
    player->FirstGroup.reserve(CARDS);
    player->SecondGroup.reserve(CARDS);
    player->roundPoints.reserve(ROUNDS);
    InitiateHandcards(*player, forAIPlayer);
    return player;
}

// k picks the kind of card: 0 to 95 a value card, 96 to 103 a joker, 104 to 107 a skip card. That
// is 96, 8 and 4 out of 108. Jokers and skip cards get color 5, value cards 1 to 4.
CardPtr GameState::GenerateRandomCard(int32_t id) {
    const int32_t k = stockPileRandom.Next(0, 108);
    // Drawn even when a joker or skip card leaves it unused. Moving it below the test would shift
    // all later draws of a seeded stock.
    const int32_t c = stockPileRandom.Next(1, 5);
    if (k >= 96) {
        return MakeCard(id, k < 104 ? Card::JOCKER_VALUE : Card::SKIP_VALUE, 5);
    }
    const int32_t value = stockPileRandom.Next(1, 13);
    return MakeCard(id, value, c);
}

int32_t GameState::TakeCardId() {
    // Ids wrap around at the end of the 32-bit range, as saved games from other programs
    // expect; a signed overflow would be undefined here.
    const int32_t id = cardIdSequence;
    cardIdSequence = static_cast<int32_t>(static_cast<uint32_t>(cardIdSequence) + 1U);
    return id;
}

CardPtr GameState::GetNextCardFromStock(bool valueOnly, bool forAIPlayer) {
    constexpr int MAX_TRIES = 50;
    for (int attempt = 0; attempt < MAX_TRIES; attempt++) {
        // Each try uses up an id, so cards rejected for valueOnly leave gaps in the sequence.
        CardPtr card = GenerateRandomCard(TakeCardId());
        if (valueOnly) {
            if (card->IsValueCard()) {
                return card;
            }
            continue;
        }
        if (forAIPlayer) {
            // Drawn whatever the difficulty, so changing the difficulty does not shift the later
            // draws of the same seed.
            const int32_t r = stockPileRandom.Next(0, 100);
            const float difficulty = gameSettings ? gameSettings->Difficulty : 0.0f;
            // A difficulty of 37.5 gives 18.75, which exceeds r for 0 to 18: 19 cards in 100
            // become jokers. At difficulty 0 none do, since 0 is not greater than 0.
            if (DIFFICULTY_PERCENT_FACTOR * difficulty > static_cast<float>(r)) {
                vorra::Log::Info("Tune card");
                card->Value = Card::JOCKER_VALUE;
                card->color = 0;
            }
        }
        return card;
    }
    vorra::Log::Warning("Break loop because of exeeding tries counter");
    // After 50 misses the next card is returned unchecked, so valueOnly is a strong preference
    // rather than a guarantee.
    return GenerateRandomCard(TakeCardId());
}

// Replaces the hand instead of topping it up, and leaves it unsorted; callers sort afterwards.
void GameState::InitiateHandcards(PlayerState& ps, bool forAIPlayer) {
    ps.HandCards.clear();
    for (int32_t i = 0; i < INITIAL_HAND_CARDS; i++) {
        ps.HandCards.push_back(GetNextCardFromStock(false, forAIPlayer));
    }
}

void GameState::TakeCardFromStock() {
    if (cardDrawn) {
        return;
    }
    PlayerStatePtr player = CurrentPlayerState();
    if (!player) {
        return;
    }
    cardDrawn = true;
    // Drawn without tuning for every seat: difficulty affects dealt hands only.
    player->HandCards.push_back(GetNextCardFromStock(false, false));
}

void GameState::TakeCardFromDisposePile() {
    // An empty pile leaves cardDrawn false, so the player can still draw from the stock in this
    // turn.
    if (cardDrawn || discardPile.Count() == 0) {
        return;
    }
    PlayerStatePtr player = CurrentPlayerState();
    if (!player) {
        return;
    }
    cardDrawn = true;
    player->HandCards.push_back(discardPile.Pop());
}

void GameState::DisposeCard(CardPtr card) {
    RemoveCard(card);
    discardPile.Push(card);
    cardDisposed = true;
}

// Searches the hand and both groups of every player, so the caller need not know who holds the
// card. In the groups the match is by Id, and a card that is absent changes nothing.
void GameState::RemoveCard(CardPtr card) {
    for (const PlayerStatePtr& player : PlayerStates) {
        player->HandCards.Remove(card);
        ListRemove(player->FirstGroup, card);
        ListRemove(player->SecondGroup, card);
    }
}

bool GameState::CanHitCardAnywhere(const CardPtr& card) const {
    return std::any_of(PlayerStates.begin(), PlayerStates.end(),
                       [&](const PlayerStatePtr& player) { return player->CanHitCardHere(card); });
}

void GameState::SortCards() {
    for (const PlayerStatePtr& player : PlayerStates) {
        player->SortCards();
    }
}

PlayerStatePtr GameState::PhaseWinner() const {
    for (const PlayerStatePtr& player : PlayerStates) {
        if (player->HasWonPhase()) {
            return player;
        }
    }
    return nullptr;
}

PlayerStatePtr GameState::GameWinner() const {
    const auto phaseCount = static_cast<int64_t>(Phases.size());
    // Finalists are on the last phase: with ten phases, those whose currentPhaseNumber is 9.
    const auto isFinalist = [phaseCount](const PlayerStatePtr& player) {
        return static_cast<int64_t>(player->currentPhaseNumber) + 1 == phaseCount;
    };
    const auto firstFinalist = std::find_if(PlayerStates.begin(), PlayerStates.end(), isFinalist);
    if (firstFinalist == PlayerStates.end()) {
        return nullptr;
    }
    const bool onlyFinalist = std::none_of(firstFinalist + 1, PlayerStates.end(), isFinalist);
    // A lone finalist wins on completing the phase, without waiting for the round to be won. With
    // several finalists, someone must first win the round; then points decide among those who
    // completed the phase, so totals of 45 and 30 give the game to 30.
    if (onlyFinalist && (*firstFinalist)->PhaseCompleted) {
        return *firstFinalist;
    }
    if (!PhaseWinner()) {
        return nullptr;
    }
    // Lowest total wins; among equal totals the earliest seat.
    PlayerStatePtr winner;
    for (const PlayerStatePtr& player : PlayerStates) {
        if (isFinalist(player) && player->PhaseCompleted &&
            (!winner || player->OverallPoints() < winner->OverallPoints())) {
            winner = player;
        }
    }
    return winner;
}

void GameState::ComputeCardPoints() {
    for (const PlayerStatePtr& player : PlayerStates) {
        // Rounds count from 0, so in round 2 a player with two entries still lacks this round's
        // points, while one with three is passed over.
        if (static_cast<int64_t>(player->roundPoints.size()) <= currentRound) {
            player->AddPointsFromHandcards();
        }
    }
}

void GameState::StartNexRound() {
    cardDrawn = false;
    cardDisposed = false;
    currentPlayerIndex = 0;
    currentRound++;
    const bool quickPlay = gameSettings && gameSettings->QuickPlay;
    for (size_t seat = 0; seat < PlayerStates.size(); seat++) {
        PlayerState& player = *PlayerStates[seat];
        // The same split as in AddPlayer: seat 0 is dealt untuned cards.
        const bool forAIPlayer = seat != 0;
        player.ActionCard = nullptr;
        if (player.PhaseCompleted) {
            // A player on the last phase stays there: with ten phases, 8 becomes 9 but 9 remains
            // 9.
            if (player.currentPhaseNumber + 1 < static_cast<int32_t>(Phases.size())) {
                player.currentPhaseNumber++;
            }
            // With an empty phase list no index is valid, and the player keeps the phase already
            // held.
            if (player.currentPhaseNumber >= 0 &&
                player.currentPhaseNumber < static_cast<int32_t>(Phases.size())) {
                player.CurrentPhase = Phases[static_cast<size_t>(player.currentPhaseNumber)];
            }
            // In quick play only players who completed their phase get a new hand and empty
            // groups; the others carry their cards into the next round, and the discard pile stays
            // too.
            if (quickPlay) {
                player.FirstGroup.clear();
                player.SecondGroup.clear();
                InitiateHandcards(player, forAIPlayer);
            }
            player.SortCards();
            player.PhaseCompleted = false;
        }
        if (!quickPlay) {
            InitiateHandcards(player, forAIPlayer);
            player.SortCards();
            player.FirstGroup.clear();
            player.SecondGroup.clear();
        }
    }
    if (!quickPlay) {
        discardPile.Clear();
        // Drawn after all hands, the same order as in StartNewGame.
        discardPile.Push(GetNextCardFromStock(true, false));
    }
}

void GameState::FreezeCompletedGroups() {
    for (const PlayerStatePtr& player : PlayerStates) {
        FreezeCompletedGroups(*player);
    }
}

void GameState::FreezeCompletedGroupsOf(int32_t seat) {
    if (PlayerState* const player = PlayerAt(seat)) {
        FreezeCompletedGroups(*player);
    }
}

void GameState::FreezeCompletedGroups(PlayerState& player) {
    // Groups are frozen only while the phase they were laid down for is current. StartNexRound
    // clears PhaseCompleted as it moves the player on, so a call after it does nothing.
    if (!player.PhaseCompleted || !player.CurrentPhase) {
        return;
    }
    const Phase& phase = *player.CurrentPhase;
    if (phase.FirstGoal) {
        phase.FirstGoal->FreezeGroup(player.FirstGroup);
    }
    // Phases with a single goal have no second one, and their second group is left alone.
    if (phase.SecondGoal) {
        phase.SecondGoal->FreezeGroup(player.SecondGroup);
    }
}

}  // namespace Marlix
