/*
 * Plays one action of the player on turn per call and, when asked, records it in a StepReport. A
 * fixed chain of tests picks the action: pending skip, finished turn, waiting human, draw, then
 * hit or lay-down, with the discard as the last resort. Nothing is remembered here between calls:
 * the progress of a turn is read from cardDrawn, cardDisposed and the player's own fields. A null
 * report changes only what is recorded, not what is played.
 */
#include "ai/computer_turn.h"

#include "model/turn_rules.h"

namespace Marlix::Game {

namespace {

// Starts at `from` to skip the cards that were there before: with from = 2 and five cards, the ids
// at 2, 3 and 4 are added.
void AppendIds(std::vector<int32_t>& ids, const CardList& group, size_t from) {
    for (size_t i = from; i < group.size(); i++) {
        ids.push_back(group[i]->Id);
    }
}

void Draw(GameState& state, PlayerState& player, StepReport* report) {
    // TakeBestCard does not say where it drew from, so the pile's size tells: 7 before and 6 after
    // is reported as a draw from the discard pile, 7 and 7 as one from the stock.
    const int32_t discardsBefore = state.discardPile.Count();
    TakeBestCard(state);
    if (report != nullptr) {
        report->action = state.discardPile.Count() < discardsBefore ? StepAction::DrawFromDiscard
                                                                    : StepAction::DrawFromStock;
        // Relies on the drawn card being the last in the hand; -1 stands for an empty hand.
        report->cardId = player.HandCards.empty() ? -1 : player.HandCards.back()->Id;
    }
}

bool LayDown(GameState& state, PlayerState& player, const HandScores& hand, StepReport* report) {
    // The sizes must be taken before the lay-down, as they mark where its cards begin in each
    // group.
    const size_t firstBefore = player.FirstGroup.size();
    const size_t secondBefore = player.SecondGroup.size();
    if (!CompletePhase(state, hand)) {
        return false;
    }
    if (report != nullptr) {
        report->action = StepAction::LayDown;
        AppendIds(report->firstGroupIds, player.FirstGroup, firstBefore);
        AppendIds(report->secondGroupIds, player.SecondGroup, secondBefore);
    }
    return true;
}

bool Hit(GameState& state, StepReport* report) {
    const std::optional<HitMove> hit = HitOneCard(state);
    // The report is still untouched here, so the discard that follows can fill it.
    if (!hit) {
        return false;
    }
    if (report != nullptr) {
        report->action = StepAction::Hit;
        report->cardId = hit->card->Id;
        report->targetSeat = hit->place.seat;
        report->group = hit->place.group;
        report->end = hit->place.end;
    }
    return true;
}

void Discard(GameState& state, const HandScores* hand, StepReport* report) {
    const std::optional<DiscardMove> discard = DisposeOneCard(state, hand);
    // Without the flag the turn would not be passed, and later calls would end up here again.
    if (!discard) {
        // Nothing left to discard ends the turn all the same.
        state.cardDisposed = true;
    }
    if (report != nullptr && discard) {
        // A receiver of 0 or more is a seat that was given a skip card; -1 is the discard pile and
        // is reported as the target as well.
        report->action = discard->receiverSeat >= 0 ? StepAction::GiveSkip : StepAction::Discard;
        report->cardId = discard->card->Id;
        report->targetSeat = discard->receiverSeat;
    }
}

}  // namespace

bool ComputeNextStep(GameState& state) {
    return ComputeNextStep(state, LocalSeat::Human, nullptr);
}

bool ComputeNextStep(GameState& state, LocalSeat localSeat, StepReport* report) {
    // Someone has gone out, or a lone finalist has won the game: nothing more is played.
    if (RoundIsOver(state)) {
        // Reset even though nothing is played, so that a reused report does not show the previous
        // step.
        if (report != nullptr) {
            report->Reset();
            report->seat = state.currentPlayerIndex;
        }
        return false;
    }
    return ComputeNextStepWhileRoundGoesOn(state, localSeat, report);
}

bool ComputeNextStepWhileRoundGoesOn(GameState& state, LocalSeat localSeat, StepReport* report) {
    if (report != nullptr) {
        report->Reset();
        // Stored before any action, because passing the turn changes currentPlayerIndex: the
        // report then names the old player as seat and the new one as targetSeat.
        report->seat = state.currentPlayerIndex;
    }
    PlayerState* const player = state.CurrentPlayer();
    if (!player) {
        return false;
    }
    // This test and the next come before the one for the human seat, so seat 0 also has its skips
    // served and its finished turns passed here.
    if (player->ActionCard) {
        if (report != nullptr) {
            report->action = StepAction::ServeSkip;
            // The id is read before the move, while ActionCard is known to be set.
            report->cardId = player->ActionCard->Id;
        }
        ApplyWhileRoundGoesOn(state, state.currentPlayerIndex, Move::ServeSkip(Mover::Computer));
        return true;
    }
    if (state.cardDrawn && state.cardDisposed) {
        state.SelectNextPlayer();
        if (report != nullptr) {
            report->action = StepAction::PassTurn;
            report->targetSeat = state.currentPlayerIndex;
        }
        return true;
    }
    if (state.currentPlayerIndex == 0 && localSeat == LocalSeat::Human) {
        return false;
    }
    if (!state.cardDrawn) {
        Draw(state, *player, report);
        return true;
    }
    // One action per step: a lay-down or a hit ends the step; the discard comes when neither
    // is possible any more.
    if (player->PhaseCompleted) {
        if (!Hit(state, report)) {
            // No scores have been worked out on this path, so the discard gets null.
            Discard(state, nullptr, report);
        }
        return true;
    }
    if (!player->CurrentPhase) {
        // Only hand-made data has no phase: nothing to lay down.
        Discard(state, nullptr, report);
        return true;
    }
    // The lay-down and, when the hand does not complete the phase, the discard score the same
    // hand.
    const HandScores hand(*player->CurrentPhase, player->HandCards);
    // A failed lay-down has moved no card, so the scores still describe the hand when the discard
    // uses them.
    if (!LayDown(state, *player, hand, report)) {
        Discard(state, &hand, report);
    }
    return true;
}

}  // namespace Marlix::Game
