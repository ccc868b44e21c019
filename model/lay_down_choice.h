#pragma once

#include <optional>

#include "model/card.h"
#include "model/hand_profile.h"
#include "model/phase.h"

namespace Marlix {

// The choice of Phase::EvaluateCards for a phase of two goals whose searches both found groups
// of their full length: the first pair of candidate groups (first goal's groups in order, each
// with the second goal's groups in order) that the hand's jokers cover and that either share no
// number card, or leave a full group of the first goal in the rest of the hand (which then
// replaces the first group), or else one of the second goal. The chosen groups get distinct
// jokers (DistributeJockers). When no pair qualifies group1 and group2 are left empty. The
// profile is that of the cards.
void ChooseGroupPair(const Phase& phase, const CardList& cards, const HandProfile& profile,
                     std::optional<CardList>& group1, std::optional<CardList>& group2);

}  // namespace Marlix
