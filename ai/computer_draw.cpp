#include "ai/computer_turn.h"

namespace Marlix::Game {

namespace {

// A discard must raise the hand's score by more than this to be taken instead of a stock card.
constexpr int32_t MIN_DISCARD_GAIN = 4;

void DrawFromStock(GameState& state, PlayerState& player) {
    player.HandCards.push_back(state.GetNextCardFromStock(false, true));
}

}  // namespace

void TakeBestCard(GameState& state) {
    SelectBestCardToDrawn(state);
}

void SelectBestCardToDrawn(GameState& state) {
    const PlayerStatePtr player = state.CurrentPlayerState();
    if (player && player->PhaseCompleted) {
        SelectBestCardToDrawnToHit(state);
    } else {
        SelectBestCardToDrawnToCompletePhase(state);
    }
}

void SelectBestCardToDrawnToCompletePhase(GameState& state) {
    const PlayerStatePtr player = state.CurrentPlayerState();
    if (!player) {
        return;
    }
    if (state.discardPile.Count() == 0 || !player->CurrentPhase) {
        DrawFromStock(state, *player);
        return;
    }
    const Phase& phase = *player->CurrentPhase;
    CardList& hand = player->HandCards;
    const int32_t before = phase.ScoreCards(hand);
    hand.push_back(state.discardPile.Pop());
    const int32_t after = phase.ScoreCards(hand);
    if (after - before > MIN_DISCARD_GAIN) {
        return;
    }
    state.discardPile.Push(std::move(hand.back()));
    hand.pop_back();
    DrawFromStock(state, *player);
}

void SelectBestCardToDrawnToHit(GameState& state) {
    const PlayerStatePtr player = state.CurrentPlayerState();
    if (!player) {
        return;
    }
    const CardPtr top = state.discardPile.Peek();
    if (top && TryHit(top, state, true)) {
        player->HandCards.push_back(state.discardPile.Pop());
        return;
    }
    DrawFromStock(state, *player);
}

}  // namespace Marlix::Game
