#pragma once

#include <string>

#include "ai/local_player_policy.h"
#include "model/card_list.h"
#include "model/game_state.h"

// What the game table lets the local player do, written from the rules of its piles and
// seats rather than from the policy: the taps on the stock and the discard pile, the drops
// into the own goal rows and the confirm button, the hits onto laid-down groups, the discard
// and the skip card given to a seat. Used to check that every move the policy makes is one the
// table would carry out.
namespace vorra::test {

// Empty when the table accepts the move on this state, else why it refuses it.
inline std::string TableRefusal(const Marlix::GameState& state, const Marlix::LocalMove& move) {
    using Kind = Marlix::LocalMove::Kind;
    if (state.currentPlayerIndex != 0) {
        return "seat 0 is not on turn";
    }
    const Marlix::PlayerState& local = *state.PlayerStates.front();
    if (local.ActionCard) {
        return "seat 0 loses this turn to a skip";
    }
    // Hand cards can be dragged only on seat 0 during its own turn.
    const auto inHand = [&](const Marlix::CardPtr& card) {
        return card && Marlix::ListContains(local.HandCards.Cards(), card);
    };
    switch (move.kind) {
        case Kind::None:
        case Kind::Stalled:
            return "not a move";
        case Kind::TakeFromStock:
            return state.cardDrawn ? "a card was drawn already" : "";
        case Kind::TakeFromDiscard:
            if (state.cardDrawn) {
                return "a card was drawn already";
            }
            return state.discardPile.Count() == 0 ? "the discard pile is empty" : "";
        case Kind::LayDown: {
            if (local.PhaseCompleted || !local.CurrentPhase) {
                return "the phase is laid down already";
            }
            const Marlix::Phase& phase = *local.CurrentPhase;
            if (!move.secondGroup.empty() && !phase.SecondGoal) {
                return "the phase has no second goal row";
            }
            Marlix::CardList first = local.FirstGroup;
            Marlix::CardList second = local.SecondGroup;
            Marlix::CardList hand = local.HandCards;
            for (const Marlix::CardList* group : {&move.firstGroup, &move.secondGroup}) {
                for (const Marlix::CardPtr& card : *group) {
                    if (!card || card->IsSkipCard()) {
                        return "a skip card cannot enter a goal row";
                    }
                    if (!Marlix::ListRemove(hand, card)) {
                        return "card " + std::to_string(card->Id) + " is not in the hand";
                    }
                    (group == &move.firstGroup ? first : second).push_back(card);
                }
            }
            // The confirm button shows only when both rows fulfil their goals.
            return phase.IsGoalReached(first, second) ? "" : "the goal rows do not reach the goal";
        }
        case Kind::Hit: {
            if (!inHand(move.card) || move.card->IsSkipCard()) {
                return "only a hand card that is no skip can be hit";
            }
            if (!local.PhaseCompleted) {
                return "seat 0 has not laid down its phase";
            }
            const Marlix::PlayerStatePtr owner = state.GetPlayerState(move.targetPlayer);
            if (!owner || !owner->PhaseCompleted || !owner->CurrentPhase ||
                (move.group != 1 && move.group != 2)) {
                return "no laid-down group there";
            }
            const Marlix::PhaseGoalPtr& goal =
                move.group == 1 ? owner->CurrentPhase->FirstGoal : owner->CurrentPhase->SecondGoal;
            Marlix::CardList& pile = move.group == 1 ? owner->FirstGroup : owner->SecondGroup;
            if (!goal || !goal->CanAddCardToGroup(pile, move.card)) {
                return "the group refuses the card";
            }
            // The placeholder goes last when the card can be appended, else first; with both
            // ends open the side the card is dragged to decides.
            const bool back = goal->CanAppendToGroup(pile, move.card);
            const bool front = goal->CanPrependToGroup(pile, move.card);
            if (move.atFront ? !front : !back) {
                return "the card cannot go on that side";
            }
            return "";
        }
        case Kind::Discard:
            if (!state.cardDrawn) {
                return "no card drawn yet";
            }
            if (!inHand(move.card)) {
                return "the card is not in the hand";
            }
            return move.card->IsValueCard() ? "" : "only value cards can be discarded";
        case Kind::GiveSkip: {
            if (!state.cardDrawn) {
                return "no card drawn yet";
            }
            if (!inHand(move.card) || !move.card->IsSkipCard()) {
                return "only a skip card of the hand can be given";
            }
            const Marlix::PlayerStatePtr receiver = state.GetPlayerState(move.targetPlayer);
            if (move.targetPlayer == 0 || !receiver) {
                return "no other seat there";
            }
            return receiver->ActionCard ? "the seat holds a skip already" : "";
        }
    }
    return "unknown move";
}

}  // namespace vorra::test
