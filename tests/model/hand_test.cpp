/*
 * Drives a hand through long chains of random changes and compares the profile it keeps up to date
 * with one counted afresh from its cards. The comparison runs after the deal and again after each
 * step, so a slip in one operation shows at the step that made it. A second, fixed case covers
 * removal, which goes by card id.
 */
#include "model/hand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tests/model/cards.h"

namespace {

using Marlix::CardList;
using Marlix::CardPtr;
using Marlix::Hand;
using Marlix::HandProfile;

// Every figure of the profile the hand keeps equals a count of its cards made anew.
void ExpectCounted(const Hand& hand) {
    // Empty slots are left out of the recount, so a null card in the hand must not add to the kept
    // profile.
    CardList present;
    for (const CardPtr& card : hand) {
        if (card != nullptr) {
            present.push_back(card);
        }
    }
    const HandProfile counted = HandProfile::Of(present);
    const HandProfile& kept = hand.Profile();
    EXPECT_EQ(kept.valueCounts, counted.valueCounts);
    EXPECT_EQ(kept.colorCounts, counted.colorCounts);
    EXPECT_EQ(kept.presentValues, counted.presentValues);
    EXPECT_EQ(kept.presentColors, counted.presentColors);
    EXPECT_EQ(kept.distinctValues, counted.distinctValues);
    EXPECT_EQ(kept.jokers, counted.jokers);
    EXPECT_EQ(kept.numbers, counted.numbers);
    EXPECT_EQ(kept.unusualCards, counted.unusualCards);
}

// Random cards: mostly numbers, some jokers and skip cards, a few outside the counted ranges
// (value 13, colour 20) and, rarely, no card at all.
CardPtr RandomCard(std::mt19937& random, int id) {
    // Of the 40 kinds, 0 gives no card, 1 and 2 the cards out of range, 3 and 4 jokers, 5 a skip
    // card, and 6 to 39 numbers from 1 to 12 in colours 1 to 4.
    const int kind = static_cast<int>(random() % 40);
    if (kind == 0) {
        return nullptr;
    }
    if (kind == 1) {
        return std::make_shared<Marlix::Card>(id, 13, 2);
    }
    if (kind == 2) {
        return std::make_shared<Marlix::Card>(id, 4, 20);
    }
    if (kind < 6) {
        return std::make_shared<Marlix::Card>(id, kind < 5 ? vorra::test::J : vorra::test::S, 5);
    }
    return std::make_shared<Marlix::Card>(id, static_cast<int>(random() % 12) + 1,
                                          static_cast<int>(random() % 4) + 1);
}

TEST(Hand, KeepsItsCountsThroughEveryChange) {
    std::mt19937 random(7);
    int id = 1;
    for (int round = 0; round < 50; round++) {
        Hand hand;
        CardList dealt;
        for (int i = 0; i < 10; i++) {
            dealt.push_back(RandomCard(random, id++));
        }
        // Assigning a whole list is a change too: the profile must be counted for the new cards.
        hand = dealt;
        ExpectCounted(hand);
        for (int change = 0; change < 60; change++) {
            SCOPED_TRACE("round " + std::to_string(round) + ", change " + std::to_string(change));
            const size_t size = hand.size();
            switch (random() % 8) {
                case 0:
                case 1:
                    hand.push_back(RandomCard(random, id++));
                    break;
                case 2:
                    hand.insert(size == 0 ? 0 : random() % size, RandomCard(random, id++));
                    break;
                case 3:
                    if (size > 0) {
                        const size_t at = random() % size;
                        // The card is read before the erase, since afterwards the position holds
                        // the next card or lies past the end.
                        const CardPtr expected = hand[at];
                        EXPECT_EQ(hand.erase(at), expected);
                    }
                    break;
                case 4:
                    if (size > 0) {
                        hand.pop_back();
                    }
                    break;
                case 5:
                    if (size > 0 && hand[random() % size] != nullptr) {
                        // This draws a new position, not the one tested above, so its card can
                        // still be null and is checked again.
                        const CardPtr some = hand[random() % size];
                        if (some != nullptr) {
                            EXPECT_TRUE(hand.Remove(some));
                        }
                    }
                    break;
                case 6:
                    if (std::find(hand.begin(), hand.end(), nullptr) == hand.end()) {
                        hand.SortByValue();
                    }
                    break;
                default:
                    // One in ten of these draws, about one change in 80, clears the hand; clearing
                    // more often would keep hands short.
                    if (random() % 10 == 0) {
                        hand.clear();
                    }
                    break;
            }
            ExpectCounted(hand);
        }
    }
}

TEST(Hand, RemovesOnlyACardItHolds) {
    Hand hand;
    hand = vorra::test::Cards({3, 5, 7});
    // Its value 3 is also in the hand but its id 100 is not, so an equal value must not be enough
    // for removal.
    const CardList other = vorra::test::Cards({3}, 100);
    EXPECT_FALSE(hand.Remove(other[0]));
    EXPECT_EQ(hand.size(), 3u);
    ExpectCounted(hand);
    // The same id is the same card, whatever object carries it.
    const CardPtr sameId = std::make_shared<Marlix::Card>(2, 5, 1);
    EXPECT_TRUE(hand.Remove(sameId));
    EXPECT_EQ(vorra::test::Values(hand), (std::vector<int>{3, 7}));
    ExpectCounted(hand);
}

}  // namespace
