/*
 * Supplies the behaviour that goals share, built on the searches and summaries each kind provides.
 * Hitting a card and scoring a hand use a HandProfile when it is usual and the real candidate
 * groups otherwise, while additions at a chosen end go through FitOf and Fits.
 */
#include "model/phase_goal.h"

#include <cmath>

namespace Marlix {

bool PhaseGoal::Equals(const PhaseGoal* other) const {
    return other != nullptr && other->Kind() == Kind() && other->neededLenght == neededLenght;
}

CardList PhaseGoal::SortCards(const CardList& cards) const {
    return cards;
}

// The base is raised to the card count: a base of 2 and 3 cards give 8.
float PhaseGoal::ComputeDifficulty() const {
    return std::pow(BaseDifficulty(), static_cast<float>(neededLenght));
}

std::optional<CardList> PhaseGoal::FindFullGroup(const CardList& cards) const {
    CardGroups groups = FindCandidateGroups(cards, neededLenght);
    CardList* best = nullptr;
    for (CardList& group : groups) {
        // The strict comparison keeps the earlier of two equally long groups.
        if (best == nullptr || group.size() > best->size()) {
            best = &group;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    return std::move(*best);
}

bool PhaseGoal::CanAddCardToGroup(CardList& group, const CardPtr& additionalCard) const {
    return CanAddCardToGroup(group, HandProfile::Of(group), additionalCard);
}

bool PhaseGoal::CanAddCardToGroup(CardList& group, const HandProfile& groupProfile,
                                  const CardPtr& additionalCard) const {
    HandProfile profile = groupProfile;
    profile.Add(*additionalCard, 1);
    if (profile.IsUsual()) {
        return SummarizeProfile(profile).groups == 1;
    }
    // The search needs a real list, so the card joins the group just for the call.
    group.push_back(additionalCard);
    const bool fits = SummarizeGroups(group).groups == 1;
    group.pop_back();
    return fits;
}

bool PhaseGoal::CanAppendToGroup(CardList& group, const CardPtr& card) const {
    return Fits(FitOf(group), group, *card, GroupEnd::Back);
}

bool PhaseGoal::CanPrependToGroup(CardList& group, const CardPtr& card) const {
    return Fits(FitOf(group), group, *card, GroupEnd::Front);
}

CandidateSummary PhaseGoal::SummarizeCandidates(const CardList& cards) const {
    return SummarizeCandidates(cards, HandProfile::Of(cards));
}

CandidateSummary PhaseGoal::SummarizeGroups(const CardList& cards) const {
    CandidateSummary summary;
    for (const CardList& group : FindCompliantGroups(cards)) {
        AddCandidate(summary, static_cast<int32_t>(group.size()));
    }
    return summary;
}

// The known score is not needed here because the smaller profile is summarised afresh; overrides
// such as RunGoal's adjust that score instead.
int32_t PhaseGoal::ScoreWithout(const HandProfile& profile, int32_t /*score*/,
                                const Card& removed) const {
    HandProfile rest = profile;
    rest.Add(removed, -1);
    return SummarizeProfile(rest).score;
}

int32_t PhaseGoal::GainWith(const HandProfile& profile, const Card& added) const {
    HandProfile more = profile;
    more.Add(added, 1);
    return SummarizeProfile(more).score - SummarizeProfile(profile).score;
}

}  // namespace Marlix
