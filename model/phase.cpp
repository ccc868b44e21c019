/*
 * Scores a hand against one or two goals and picks the groups that complete them. The score adds
 * up both goals' candidate scores, read from a HandProfile when the hand is usual and from the
 * cards otherwise. Choosing groups starts with positions in the hand, and card lists are searched
 * only when the positions give no answer. The static helpers work on the lists passed to them and
 * keep no state.
 */
#include "model/phase.h"

#include <algorithm>

#include "model/card_list.h"
#include "model/game_error.h"
#include "model/hand_scores.h"
#include "model/lay_down_choice.h"

namespace Marlix {

float Phase::Difficulty() const {
    float difficulty = 0.0f;
    if (FirstGoal) {
        difficulty += FirstGoal->ComputeDifficulty();
    }
    if (SecondGoal) {
        difficulty += SecondGoal->ComputeDifficulty();
    }
    return difficulty;
}

std::string Phase::ToString() const {
    return "[Phase: FirstGoal=" + (FirstGoal ? FirstGoal->ToString() : std::string()) +
           ", SecondGoal=" + (SecondGoal ? SecondGoal->ToString() : std::string()) + "]";
}

// Only goals that exist are checked: without a second goal secondGroup is ignored, and without any
// goal the answer is true.
bool Phase::IsGoalReached(const CardList& firstGroup, const CardList& secondGroup) const {
    if (FirstGoal && !FirstGoal->IsGroupValide(firstGroup)) {
        return false;
    }
    if (!SecondGoal) {
        return true;
    }
    return SecondGoal->IsGroupValide(secondGroup);
}

// The caller must make sure that FirstGoal exists and that the profile counts exactly these cards,
// since a usual profile is scored without reading the list.
int32_t Phase::ScoreCards(const CardList& cards, const HandProfile& profile) const {
    int32_t score = FirstGoal->SummarizeCandidates(cards, profile).score;
    if (SecondGoal) {
        score += SecondGoal->SummarizeCandidates(cards, profile).score;
    }
    return score;
}

int32_t Phase::ScoreGainWith(const CardList& cards, const HandProfile& profile,
                             const CardPtr& card) const {
    if (!FirstGoal) {
        return 0;
    }
    // The longer hand is usual when the hand is and the card is no number card outside the
    // counted ranges.
    if (!profile.IsUsual() || (card->IsValueCard() && !HandProfile::IsUsualNumber(*card))) {
        CardList longer = cards;
        longer.push_back(card);
        return ScoreCards(longer) - ScoreCards(cards);
    }
    // ScoreCards counts an empty hand as 0, so the gain is the whole score of the one card.
    if (cards.empty()) {
        HandProfile more = profile;
        more.Add(*card, 1);
        return ScoreProfile(more);
    }
    // Each goal tells its own change and the changes add up. For a run of 4 and a hand of 3, 4, 5
    // and 9 without jokers, a 6 makes the run of three one of four: 16 - 9 = 7.
    int32_t gain = FirstGoal->GainWith(profile, *card);
    if (SecondGoal) {
        gain += SecondGoal->GainWith(profile, *card);
    }
    return gain;
}

int32_t Phase::ScoreProfile(const HandProfile& profile) const {
    int32_t score = FirstGoal->SummarizeProfile(profile).score;
    if (SecondGoal) {
        score += SecondGoal->SummarizeProfile(profile).score;
    }
    return score;
}

int32_t Phase::ScoreCards(const CardList& cards) const {
    // A phase without a first goal only comes from hand-made data; it scores nothing.
    if (cards.empty() || !FirstGoal) {
        return 0;
    }
    return ScoreCards(cards, HandProfile::Of(cards));
}

void Phase::ScoreWithoutEach(const CardList& cards, std::vector<int32_t>& scores) const {
    const HandScores hand(*this, cards);
    scores.resize(cards.size());
    for (size_t i = 0; i < cards.size(); i++) {
        scores[i] = hand.ScoreWithout(i);
    }
}

int32_t Phase::EvaluateCards(const CardList& cards, std::optional<CardList>& group1,
                             std::optional<CardList>& group2) const {
    if (cards.empty() || !FirstGoal) {
        // This path skips the overload that resets the groups, so old contents must be cleared
        // here.
        group1.reset();
        group2.reset();
        return 0;
    }
    return EvaluateCards(HandScores(*this, cards), group1, group2);
}

int32_t Phase::EvaluateCards(const HandScores& hand, std::optional<CardList>& group1,
                             std::optional<CardList>& group2) const {
    group1.reset();
    group2.reset();
    const CardList& cards = hand.Cards();
    if (cards.empty() || !FirstGoal) {
        return 0;
    }
    const int32_t score = hand.Score();
    LayDownPositions positions;
    // There are three outcomes: true with positions to turn into lists, false, which leaves both
    // groups unset but still returns the score, and no value, which goes on to the list searches
    // below.
    if (const std::optional<bool> chosen = ChooseLayDown(hand, positions)) {
        if (*chosen) {
            AppendCards(cards, positions.first, group1.emplace());
            // The list is created for a one-goal phase too, so a completed phase has a group2 that
            // is set.
            AppendCards(cards, positions.second, group2.emplace());
        }
        return score;
    }
    // Each goal has a full group (ChooseLayDown tells so first); only the lists tell which.
    if (SecondGoal) {
        ChooseGroupPair(*this, cards, hand.Profile(), group1, group2);
        return score;
    }
    // The first full group in search order is taken, which need not be the longest.
    CardGroups groups = FirstGoal->FindCandidateGroups(cards, FirstGoal->neededLenght);
    if (!groups.empty()) {
        group1 = std::move(groups.front());
        group2 = CardList{};
    }
    return score;
}

std::optional<bool> Phase::ChooseLayDown(const HandScores& hand, LayDownPositions& groups) const {
    groups.first.size = 0;
    groups.second.size = 0;
    // Groups are only chosen when each goal has a candidate of its full length; the summaries
    // tell that (and the score) without building any group.
    if (hand.Cards().empty() || !FirstGoal || !hand.FirstSummary().hasFullGroup ||
        (SecondGoal && !hand.SecondSummary().hasFullGroup)) {
        return false;
    }
    // The qualifier is needed: a plain ChooseLayDown would find only the member of that name.
    return Marlix::ChooseLayDown(*this, hand.Cards(), hand.Profile(), groups);
}

// Replaces the wild cards in the groups by those of `cards`, each handed out once. The index runs
// on from group1 to group2: with J1, 5, J2 and one wild slot in each group, group1 gets J1 and
// group2 gets J2.
void Phase::DistributeJockers(const CardList& cards, CardList& group1, CardList& group2) {
    size_t next = 0;
    auto replaceJokers = [&](CardList& group) {
        for (CardPtr& slot : group) {
            if (!slot->IsWildCard()) {
                continue;
            }
            while (next < cards.size() && !cards[next]->IsWildCard()) {
                next++;
            }
            if (next >= cards.size()) {
                throw GameError("No more jockers");
            }
            slot = cards[next++];
        }
    };
    replaceJokers(group1);
    replaceJokers(group2);
}

// Lengths are capped before squaring, so cards beyond groupLength add nothing: groups of 6 and 2
// cards with groupLength 4 give 16 + 4 = 20.
int32_t Phase::ComputeGroupsScore(const CardGroups& groups, int32_t groupLength) {
    int32_t score = 0;
    for (const CardList& group : groups) {
        const int32_t length = std::min(groupLength, static_cast<int32_t>(group.size()));
        score += length * length;
    }
    return score;
}

int32_t Phase::CountJockers(const CardList& cards) {
    return static_cast<int32_t>(std::count_if(
        cards.begin(), cards.end(), [](const CardPtr& card) { return card->IsWildCard(); }));
}

CardList Phase::FilterNotValueCards(const CardList& cards) {
    CardList numbers;
    std::copy_if(cards.begin(), cards.end(), std::back_inserter(numbers),
                 [](const CardPtr& card) { return card->IsValueCard(); });
    return numbers;
}

// Returns what is left of extractFrom, in its order, not the cards taken out.
CardList Phase::ExtractElements(const CardList& extractFrom, const CardList& toExtract) {
    CardList rest;
    std::copy_if(extractFrom.begin(), extractFrom.end(), std::back_inserter(rest),
                 [&](const CardPtr& card) { return !ListContains(toExtract, card); });
    return rest;
}

// l1 decides the order and the repeats of the result.
CardList Phase::CommonElements(const CardList& l1, const CardList& l2) {
    CardList common;
    std::copy_if(l1.begin(), l1.end(), std::back_inserter(common),
                 [&](const CardPtr& card) { return ListContains(l2, card); });
    return common;
}

bool Phase::Equals(const Phase* other) const {
    if (other == nullptr) {
        return false;
    }
    // Two goals match in either order, so the swapped pairing is tried before the straight one.
    if (SecondGoal && other->SecondGoal && FirstGoal &&
        FirstGoal->Equals(other->SecondGoal.get()) && SecondGoal->Equals(other->FirstGoal.get())) {
        return true;
    }
    const bool firstEqual =
        FirstGoal ? FirstGoal->Equals(other->FirstGoal.get()) : other->FirstGoal == nullptr;
    if (!firstEqual) {
        return false;
    }
    if (!SecondGoal && !other->SecondGoal) {
        return true;
    }
    // At least one side has a second goal here, so a one-goal phase does not equal a two-goal one.
    return SecondGoal && SecondGoal->Equals(other->SecondGoal.get());
}

}  // namespace Marlix
