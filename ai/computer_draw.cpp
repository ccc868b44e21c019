#include "ai/computer_turn.h"

#include "model/hand_profile.h"
#include "model/turn_rules.h"

namespace Marlix::Game {

namespace {

// A discard must raise the hand's score by more than this to be taken instead of a stock card.
constexpr int32_t MIN_DISCARD_GAIN = 4;

// The draw of the player on turn: the top discard when `keeps` says so, else the stock.
void Draw(GameState& state, bool (*keeps)(const GameState&)) {
    if (!state.CurrentPlayer()) {
        return;
    }
    const Move draw = keeps(state) ? Move::DrawFromDiscard(Mover::Computer)
                                   : Move::DrawFromStock(Mover::Computer);
    ApplyWhileRoundGoesOn(state, state.currentPlayerIndex, draw);
}

}  // namespace

void TakeBestCard(GameState& state) {
    SelectBestCardToDrawn(state);
}

void SelectBestCardToDrawn(GameState& state) {
    PlayerState* const player = state.CurrentPlayer();
    if (player && player->PhaseCompleted) {
        SelectBestCardToDrawnToHit(state);
    } else {
        SelectBestCardToDrawnToCompletePhase(state);
    }
}

bool GainsFromTopDiscard(const GameState& state) {
    PlayerState* const player = state.CurrentPlayer();
    if (!player || state.discardPile.Count() == 0 || !player->CurrentPhase) {
        return false;
    }
    // The gain alone, from the count table of the hand: the goals tell it without scoring the
    // whole hand where the card changes the score locally.
    const Hand& hand = player->HandCards;
    return player->CurrentPhase->ScoreGainWith(hand, hand.Profile(),
                                               state.discardPile.pile.back()) > MIN_DISCARD_GAIN;
}

bool TopDiscardFits(const GameState& state) {
    const CardPtr top = state.discardPile.Peek();
    return top && FindHitPlace(top, state).has_value();
}

bool KeepsTopDiscard(const GameState& state) {
    PlayerState* const player = state.CurrentPlayer();
    return player && player->PhaseCompleted ? TopDiscardFits(state) : GainsFromTopDiscard(state);
}

void SelectBestCardToDrawnToCompletePhase(GameState& state) {
    Draw(state, GainsFromTopDiscard);
}

void SelectBestCardToDrawnToHit(GameState& state) {
    Draw(state, TopDiscardFits);
}

}  // namespace Marlix::Game
