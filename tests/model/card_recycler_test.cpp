#include "model/card_recycler.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

using Marlix::CardList;
using Marlix::MakeCard;

void ExpectCards(const CardList& cards, int32_t firstId) {
    for (size_t i = 0; i < cards.size(); i++) {
        const auto id = firstId + static_cast<int32_t>(i);
        ASSERT_EQ(cards[i]->Id, id);
        ASSERT_EQ(cards[i]->Value, id % 13);
        ASSERT_EQ(cards[i]->color, id % 5);
        ASSERT_FALSE(cards[i]->PlayerIdOwner.has_value());
    }
}

CardList MakeCards(int32_t firstId, int32_t count) {
    CardList cards;
    for (int32_t id = firstId; id < firstId + count; id++) {
        cards.push_back(MakeCard(id, id % 13, id % 5));
    }
    return cards;
}

// Blocks of released cards are handed out again, but never one that a live card still holds.
TEST(CardRecycler, LiveCardsNeverShareABlock) {
    CardList kept = MakeCards(0, 400);
    CardList released;
    for (size_t i = 0; i < kept.size(); i += 2) {
        released.push_back(std::move(kept[i]));
    }
    std::erase(kept, nullptr);
    released.clear();
    CardList remade = MakeCards(1000, 300);

    std::set<const Marlix::Card*> blocks;
    for (const CardList* cards : {&kept, &remade}) {
        for (const Marlix::CardPtr& card : *cards) {
            EXPECT_TRUE(blocks.insert(card.get()).second);
        }
    }
    ExpectCards(remade, 1000);
    for (size_t i = 0; i < kept.size(); i++) {
        ASSERT_EQ(kept[i]->Id, static_cast<int32_t>(2 * i + 1));
    }
}

// A card may be released on another thread than the one that made it, and a thread may end
// with released blocks on its list.
TEST(CardRecycler, CardsCrossThreads) {
    CardList fromWorker;
    std::thread worker([&] {
        fromWorker = MakeCards(0, 100);
        MakeCards(500, 100);
    });
    worker.join();
    ExpectCards(fromWorker, 0);

    CardList fromMain = MakeCards(200, 100);
    std::thread releaser([&] {
        fromMain.clear();
        fromWorker.clear();
        ExpectCards(MakeCards(300, 150), 300);
    });
    releaser.join();
    ExpectCards(MakeCards(600, 50), 600);
}

}  // namespace
