/*
 * Finds and carries out the computer's lay-downs and hits. The decisions (GroupsToLayDown,
 * FindHitPlace, FindHit) only read the state; the actions built on them send moves to
 * ApplyWhileRoundGoesOn, so a caller must already know that the round is still going on. A
 * lay-down first asks the phase's ChooseLayDown for positions in the hand and turns to
 * EvaluateCards only when that gives no answer. Hits all go through a HitTargets built for the one
 * question, because it must not outlive a change of the groups.
 */
#include "ai/computer_turn.h"
#include "ai/hit_targets.h"

#include "model/lay_down_choice.h"
#include "model/turn_rules.h"

namespace Marlix::Game {

namespace {

void PlaceHit(GameState& state, const CardPtr& card, const HitPlace& place) {
    // The mover is the player on turn, while place.seat is the owner of the group and may be
    // another player.
    ApplyWhileRoundGoesOn(state, state.currentPlayerIndex,
                          Move::Hit(card, place.seat, place.group, place.end, Mover::Computer));
}

// Puts the cards at the slots' positions of the seat's hand into its goal row, in the order of
// the slots. Each move takes its card out of the hand, so a position is read past the cards
// already taken from before it (`taken` holds the positions moved so far).
void PutIntoGoal(GameState& state, int32_t seat, const GroupSlots& slots, int32_t group,
                 PositionSet& taken) {
    // A reference, so each read below sees the hand as the earlier moves left it. The caller has
    // checked that the seat has a player.
    const CardList& hand = state.PlayerAt(seat)->HandCards;
    for (size_t i = 0; i < slots.size; i++) {
        const PositionSet position = PositionSet{1} << slots.at[i];
        // Counts the cards already taken from lower positions and steps back by that many. With
        // slots 1 and 3, the second round has taken = 0b0010 and position - 1 = 0b0111: one bit in
        // common, so the card is read at 3 - 1 = 2.
        const auto now = static_cast<size_t>(slots.at[i] - CountBits(taken & (position - 1)));
        ApplyWhileRoundGoesOn(state, seat,
                              Move::PutIntoGoal(hand[now], group, Move::AT_END, Mover::Computer));
        taken |= position;
    }
}

}  // namespace

std::optional<PhaseGroups> GroupsToLayDown(const PlayerState& player) {
    if (!player.CurrentPhase) {
        return std::nullopt;
    }
    return GroupsToLayDown(HandScores(*player.CurrentPhase, player.HandCards));
}

std::optional<PhaseGroups> GroupsToLayDown(const HandScores& hand) {
    const Phase& phase = hand.PhaseScored();
    std::optional<CardList> group1;
    std::optional<CardList> group2;
    phase.EvaluateCards(hand, group1, group2);
    if (!group1) {
        return std::nullopt;
    }
    PhaseGroups groups{std::move(*group1), {}};
    // A second group counts only when the phase has a second goal; otherwise groups.second stays
    // empty.
    if (phase.SecondGoal && group2) {
        groups.second = std::move(*group2);
    }
    return groups;
}

bool GroupsToLayDown(const HandScores& hand, CardList& first, CardList& second) {
    first.clear();
    second.clear();
    LayDownPositions positions;
    // The condition tests whether there is an answer, not what it says: an answer of false is
    // returned from inside the block and does not lead to the evaluation below.
    if (const std::optional<bool> chosen = hand.PhaseScored().ChooseLayDown(hand, positions)) {
        AppendCards(hand.Cards(), positions.first, first);
        AppendCards(hand.Cards(), positions.second, second);
        return *chosen;
    }
    std::optional<PhaseGroups> groups = GroupsToLayDown(hand);
    if (!groups) {
        return false;
    }
    first = std::move(groups->first);
    second = std::move(groups->second);
    return true;
}

bool CompletePhase(GameState& state) {
    PlayerState* const player = state.CurrentPlayer();
    if (!player || !player->CurrentPhase) {
        return false;
    }
    return CompletePhase(state, HandScores(*player->CurrentPhase, player->HandCards));
}

bool CompletePhase(GameState& state, const HandScores& hand) {
    const int32_t seat = state.currentPlayerIndex;
    const auto confirm = [&] {
        ApplyWhileRoundGoesOn(state, seat, Move::ConfirmPhase(Mover::Computer));
    };
    // Walks lists separate from the hand, since the moves change the hand during the loop. The
    // confirmation comes last, once both goal rows are filled.
    const auto layDown = [&](const auto& first, const auto& second) {
        for (const CardPtr& card : first) {
            ApplyWhileRoundGoesOn(state, seat,
                                  Move::PutIntoGoal(card, 1, Move::AT_END, Mover::Computer));
        }
        for (const CardPtr& card : second) {
            ApplyWhileRoundGoesOn(state, seat,
                                  Move::PutIntoGoal(card, 2, Move::AT_END, Mover::Computer));
        }
        confirm();
    };
    LayDownPositions positions;
    // Three outcomes: no value falls back to the evaluated groups, false means the hand does not
    // complete the phase, true means the positions are filled in. Both ways of returning false
    // leave the state untouched, so the caller can go on using the same scores.
    const std::optional<bool> chosen = hand.PhaseScored().ChooseLayDown(hand, positions);
    if (!chosen) {
        std::optional<PhaseGroups> groups = GroupsToLayDown(hand);
        if (groups) {
            layDown(groups->first, groups->second);
        }
        return groups.has_value();
    }
    if (!*chosen) {
        return false;
    }
    const PlayerState* const player = state.PlayerAt(seat);
    // Compares addresses, not contents: the positions index the list that was scored, and they can
    // be used directly on the hand only if it is that very list.
    if (!player || &hand.Cards() != &player->HandCards.Cards()) {
        // Scores of another list than the hand: its cards are moved by list.
        PhaseGroups groups;
        AppendCards(hand.Cards(), positions.first, groups.first);
        AppendCards(hand.Cards(), positions.second, groups.second);
        layDown(groups.first, groups.second);
        return true;
    }
    // No list is built: the positions are read in the hand as the moves shift it.
    PositionSet taken = 0;
    // Both calls share `taken`, so the second group allows for the cards of the first. If the
    // first took positions 0 and 2, position 3 of the second is read at 3 - 2 = 1. From here on
    // the scores no longer match the hand.
    PutIntoGoal(state, seat, positions.first, 1, taken);
    PutIntoGoal(state, seat, positions.second, 2, taken);
    confirm();
    return true;
}

std::optional<HitPlace> FindHitPlace(const CardPtr& card, const GameState& state) {
    if (!card) {
        return std::nullopt;
    }
    return HitTargets(state).PlaceOf(*card);
}

bool TryHit(const CardPtr& card, GameState& state, bool dryRun) {
    const std::optional<HitPlace> place = FindHitPlace(card, state);
    if (!place) {
        return false;
    }
    // A dry run gives the same answer as a real one and leaves out only the move.
    if (!dryRun) {
        PlaceHit(state, card, *place);
    }
    return true;
}

std::optional<HitMove> FindHit(const GameState& state) {
    PlayerState* const player = state.CurrentPlayer();
    if (!player) {
        return std::nullopt;
    }
    return HitTargets(state).FirstFitting(player->HandCards);
}

std::optional<HitMove> HitOneCard(GameState& state) {
    // The result holds its own CardPtr, so a caller can still read the card after the move.
    std::optional<HitMove> hit = FindHit(state);
    if (hit) {
        PlaceHit(state, hit->card, hit->place);
    }
    return hit;
}

bool HitCard(GameState& state) {
    return HitOneCard(state).has_value();
}

}  // namespace Marlix::Game
