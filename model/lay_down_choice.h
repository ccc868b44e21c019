#pragma once

#include <optional>

#include "model/card.h"
#include "model/hand_positions.h"
#include "model/hand_profile.h"
#include "model/phase.h"

namespace Marlix {

// The choice of Phase::EvaluateCards for a phase of two goals whose searches both found groups
// of their full length: the first pair of candidate groups (first goal's groups in order, each
// with the second goal's groups in order) that the hand's jokers cover and that either share no
// number card, or leave a full group of the first goal in the rest of the hand (which then
// replaces the first group), or else one of the second goal. The chosen groups get distinct
// jokers (DistributeJockers). When no pair qualifies group1 and group2 are left empty. The
// profile is that of the cards. This works on the goals' lists of candidate groups, for any
// hand; ChooseLayDown below makes the same choice faster where the hand has positions.
void ChooseGroupPair(const Phase& phase, const CardList& cards, const HandProfile& profile,
                     std::optional<CardList>& group1, std::optional<CardList>& group2);

// The choice of EvaluateCards without building lists, for a hand that has positions and a phase
// whose goals ask for at least 2 cards each: true with the groups (second empty for a phase of
// one goal) when the hand completes the phase, false when it does not. Nothing for any other
// hand, whose groups only the lists tell. The profile is that of the cards.
std::optional<bool> ChooseLayDown(const Phase& phase, const CardList& cards,
                                  const HandProfile& profile, LayDownPositions& groups);

// The cards at the positions, in order, appended to the list.
void AppendCards(const CardList& cards, const GroupSlots& slots, CardList& list);

}  // namespace Marlix
