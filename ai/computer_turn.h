#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ai/step_report.h"
#include "model/card.h"
#include "model/card_list.h"
#include "model/game_state.h"
#include "model/hand_scores.h"

// The computer players' decisions. They keep no state of their own: every decision reads the
// current hand, the top of the discard pile and the groups on the table, and changes the game
// state in place. One call of ComputeNextStep performs at most one action a player can see;
// the table calls it once per pause. Every tie and every random draw follows a fixed order, so
// a game replays identically from its seeds.
namespace Marlix::Game {

// Who plays seat 0 when the turn reaches it.
enum class LocalSeat {
    // The local player: the step stops and hands the turn over.
    Human,
    // The computer routine, exactly as for the other seats (self-play).
    Computer,
};

// One step of the player on turn: serve a pending skip, pass the turn, draw, lay down the
// phase, hit one card, or discard. The moves below go through the turn's rules, all but the
// check whether the round is over: that is this step's first question. True: call again after the
// pause; false: nothing more to do (someone has gone out, or the local player is on turn).
bool ComputeNextStep(GameState& state);
// The same step; with LocalSeat::Computer seat 0 is played like every other seat. The report,
// when given, receives what the step did.
bool ComputeNextStep(GameState& state, LocalSeat localSeat, StepReport* report);
// The same step for a caller that has found the round going on (RoundIsOver false) and has made
// no move since that could end it: self-play knows it from the scoring after each step.
bool ComputeNextStepWhileRoundGoesOn(GameState& state, LocalSeat localSeat, StepReport* report);

// Draws one card for the player on turn.
void TakeBestCard(GameState& state);
void SelectBestCardToDrawn(GameState& state);
// Keeps the top discard only when it raises the hand's phase score by more than 4, else draws
// from the stock.
void SelectBestCardToDrawnToCompletePhase(GameState& state);
// Takes the top discard when it can be hit somewhere, else draws from the stock.
void SelectBestCardToDrawnToHit(GameState& state);

// Lays down the phase when the hand completes it; true when it did.
bool CompletePhase(GameState& state);
// Hits the first hand card that fits a laid-down group; true when one card was hit.
bool HitCard(GameState& state);
// Whether the card fits a laid-down group (seat order, first group then second, end then
// front); unless dryRun the card is moved there.
bool TryHit(const CardPtr& card, GameState& state, bool dryRun);

// The turn's discard: a skip card is given away, otherwise the card whose loss hurts the hand
// least goes on the discard pile.
void DisposeCard(GameState& state);
// Gives a skip card to another player, or puts it on the discard pile when every other player
// already holds one.
void DisposeSkipCard(GameState& state, const CardPtr& cardToDispose);

// Removes one occurrence of each element of toBeRemoved from removeFrom, in the order of
// toBeRemoved (list equality: card ids for cards).
template <typename T>
void RemoveAll(std::vector<T>& removeFrom, const std::vector<T>& toBeRemoved) {
    for (const T& item : toBeRemoved) {
        ListRemove(removeFrom, item);
    }
}

// The detailed forms behind HitCard, TryHit and the discards: they tell where a card went, for
// the step report.

// A place on the table where a card can be hit.
struct HitPlace {
    int32_t seat = -1;
    // 1 first group, 2 second group.
    int32_t group = 0;
    GroupEnd end = GroupEnd::Back;
};

struct HitMove {
    CardPtr card;
    HitPlace place;
};

// Where a discarded card went: the discard pile (receiverSeat -1) or a player's pending skip.
struct DiscardMove {
    CardPtr card;
    int32_t receiverSeat = -1;
};

// The first place the card fits, in the order TryHit tries them; nothing for a skip card.
std::optional<HitPlace> FindHitPlace(const CardPtr& card, const GameState& state);
// HitCard that tells which card went where.
std::optional<HitMove> HitOneCard(GameState& state);
// DisposeCard that tells which card went where; nothing when the hand is empty. The hand's
// scores, when given, are those of the player on turn's current phase and hand as they are.
std::optional<DiscardMove> DisposeOneCard(GameState& state, const HandScores* hand = nullptr);
// DisposeSkipCard that answers the receiving seat, or -1 for the discard pile.
int32_t GiveSkipCard(GameState& state, const CardPtr& cardToDispose);

// The decisions of the player on turn, read from the state without changing it. The moves
// above are made of them; the local-seat policy (ai/local_player_policy.h) asks them too.

// Whether the draw takes the top discard: before the phase is laid down, when it raises the
// hand's score by more than 4; after, when it fits a laid-down group.
bool KeepsTopDiscard(const GameState& state);
// The draw before the lay-down: the top discard raises the hand's phase score by more than 4.
bool GainsFromTopDiscard(const GameState& state);
// The draw after the lay-down: the top discard fits a laid-down group of any player.
bool TopDiscardFits(const GameState& state);

// The groups the hand completes the phase with, in the order they are laid down; nothing when
// the hand does not complete it. second is empty for a phase of one goal.
struct PhaseGroups {
    CardList first;
    CardList second;
};
std::optional<PhaseGroups> GroupsToLayDown(const PlayerState& player);
// The same from the scores of the player's hand against the current phase.
std::optional<PhaseGroups> GroupsToLayDown(const HandScores& hand);
// The same into the two lists, cleared first (their capacity is kept); false when the hand does
// not complete the phase.
bool GroupsToLayDown(const HandScores& hand, CardList& first, CardList& second);
// CompletePhase with the scores of the player on turn's hand against the current phase.
bool CompletePhase(GameState& state, const HandScores& hand);

// The first hand card (in hand order) that fits a laid-down group, and its place.
std::optional<HitMove> FindHit(const GameState& state);

// The card the turn's discard gives up: the first skip card, else the card whose loss hurts
// the hand least, else the first value card, else the first card; null for an empty hand.
CardPtr CardToDiscard(const GameState& state);
// The same with the scores of the player on turn's hand against the current phase, when given.
CardPtr CardToDiscard(const GameState& state, const HandScores* hand);
// The seat that receives a skip card given by the player on turn (DisposeSkipCard), or -1 when
// every other player already holds one. When it comes to a random pick, it draws from RND.
int32_t SkipReceiver(const GameState& state);

}  // namespace Marlix::Game
