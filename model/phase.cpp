#include "model/phase.h"

#include <algorithm>
#include <bit>

#include "model/card_list.h"
#include "model/game_error.h"
#include "model/hand_scores.h"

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

bool Phase::IsGoalReached(const CardList& firstGroup, const CardList& secondGroup) const {
    if (FirstGoal && !FirstGoal->IsGroupValide(firstGroup)) {
        return false;
    }
    if (!SecondGoal) {
        return true;
    }
    return SecondGoal->IsGroupValide(secondGroup);
}

namespace {

bool ShareNumberCard(const CardList& a, const CardList& b) {
    for (const CardPtr& card : a) {
        if (card->IsValueCard() && ListContains(b, card)) {
            return true;
        }
    }
    return false;
}

// The goal's first longest full group among the cards that are not in `excluded`. Most such
// searches find nothing; where the rest of the hand is usual its profile tells so without
// building its candidate groups.
std::optional<CardList> FindFullGroupWithout(const PhaseGoal& goal, const CardList& cards,
                                             const CardList& excluded) {
    constexpr size_t MASK_BITS = 64;
    if (cards.size() > MASK_BITS) {
        return goal.FindFullGroup(Phase::ExtractElements(cards, excluded));
    }
    // One bit for each card that stays, so that each card is looked up in `excluded` once.
    uint64_t kept = 0;
    HandProfile profile;
    for (size_t i = 0; i < cards.size(); i++) {
        if (!ListContains(excluded, cards[i])) {
            kept |= uint64_t{1} << i;
            profile.Add(*cards[i], 1);
        }
    }
    if (profile.IsUsual() && !goal.SummarizeProfile(profile).hasFullGroup) {
        return std::nullopt;
    }
    CardList rest;
    rest.reserve(static_cast<size_t>(std::popcount(kept)));
    for (; kept != 0; kept &= kept - 1) {
        rest.push_back(cards[static_cast<size_t>(std::countr_zero(kept))]);
    }
    return goal.FindFullGroup(rest);
}

}  // namespace

int32_t Phase::ScoreCards(const CardList& cards, const HandProfile& profile) const {
    int32_t score = FirstGoal->SummarizeCandidates(cards, profile).score;
    if (SecondGoal) {
        score += SecondGoal->SummarizeCandidates(cards, profile).score;
    }
    return score;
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
    group1.reset();
    group2.reset();
    if (cards.empty() || !FirstGoal) {
        return 0;
    }
    // Groups are only chosen when each goal has a candidate of its full length; the summaries
    // tell that (and the score) without building any group.
    const HandProfile profile = HandProfile::Of(cards);
    const CandidateSummary first = FirstGoal->SummarizeCandidates(cards, profile);
    const CandidateSummary second =
        SecondGoal ? SecondGoal->SummarizeCandidates(cards, profile) : CandidateSummary{};
    if (!first.hasFullGroup || (SecondGoal && !second.hasFullGroup)) {
        return first.score + second.score;
    }
    const int32_t score = first.score + second.score;
    CardGroups firstGroups = FirstGoal->FindCandidateGroups(cards, FirstGoal->neededLenght);
    CardGroups secondGroups;
    if (SecondGoal) {
        secondGroups = SecondGoal->FindCandidateGroups(cards, SecondGoal->neededLenght);
    }

    if (firstGroups.empty() || (SecondGoal && secondGroups.empty())) {
        return score;
    }
    if (!SecondGoal) {
        group1 = std::move(firstGroups.front());
        group2 = CardList{};
        return score;
    }

    const int32_t jokers = CountJockers(cards);
    for (const CardList& a : firstGroups) {
        for (const CardList& b : secondGroups) {
            if (jokers < CountJockers(a) + CountJockers(b)) {
                continue;
            }
            std::optional<CardList> chosen1;
            std::optional<CardList> chosen2;
            if (!ShareNumberCard(a, b)) {
                chosen1 = a;
                chosen2 = b;
            } else if (auto full = FindFullGroupWithout(*FirstGoal, cards, b)) {
                chosen1 = std::move(full);
                chosen2 = b;
            } else if (auto fullSecond = FindFullGroupWithout(*SecondGoal, cards, a)) {
                chosen1 = a;
                chosen2 = std::move(fullSecond);
            } else {
                continue;
            }
            DistributeJockers(cards, *chosen1, *chosen2);
            group1 = std::move(chosen1);
            group2 = std::move(chosen2);
            return score;
        }
    }
    return score;
}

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

CardList Phase::ExtractElements(const CardList& extractFrom, const CardList& toExtract) {
    CardList rest;
    std::copy_if(extractFrom.begin(), extractFrom.end(), std::back_inserter(rest),
                 [&](const CardPtr& card) { return !ListContains(toExtract, card); });
    return rest;
}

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
    return SecondGoal && SecondGoal->Equals(other->SecondGoal.get());
}

}  // namespace Marlix
