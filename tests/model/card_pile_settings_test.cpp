/*
 * Pins down the basic value types that the game model rests on: cards, the discard pile's last-in
 * first-out container and the settings. The card tests build cards straight from an id, a value
 * and a colour, then check points, kind, text, equality and ordering. The pile tests use the
 * shared hand builder and compare pointers, so they show that the very same card objects come
 * back. The settings test checks the defaults first and then the text after changes.
 */
#include <gtest/gtest.h>

#include "model/card.h"
#include "model/card_list.h"
#include "model/game_settings.h"
#include "model/pile.h"
#include "tests/model/cards.h"

namespace {

using Marlix::Card;
using Marlix::CardList;
using Marlix::Pile;

TEST(Card, PointsKindsAndTextByValue) {
    struct Row {
        int value;
        int points;
        bool valueCard, wild, skip;
        const char* text;
    };
    const std::vector<Row> rows = {
        {-1, 15, false, false, true, "Ø"},  {0, 20, false, true, false, "*"},
        {1, 5, true, false, false, "1"},    {10, 5, true, false, false, "10"},
        {11, 10, true, false, false, "11"}, {12, 10, true, false, false, "12"},
    };
    // The rows sit on the edges of the scoring: 1 and 10 both give 5 points while 11 and 12 give
    // 10, so a limit that moves by one fails here.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        const Card card(7, row.value, 2);
        EXPECT_EQ(card.Points(), row.points);
        EXPECT_EQ(card.IsValueCard(), row.valueCard);
        EXPECT_EQ(card.IsWildCard(), row.wild);
        EXPECT_EQ(card.IsSkipCard(), row.skip);
        EXPECT_EQ(card.StringValue(), row.text);
    }
}

TEST(Card, FrozenJokerShowsItsNewValue) {
    Card joker(3, Card::JOCKER_VALUE, 5);
    // Only the value is overwritten. The colour stays 5, which is how a joker that has taken a
    // number differs from a plain 7 in the text.
    joker.Value = 7;
    EXPECT_EQ(joker.StringValue(), "7");
    EXPECT_EQ(joker.ToString(), "[Card: Id=3, Value=7, color=5]");
}

TEST(Card, EqualityIsByIdAndListsFindCopies) {
    auto a = std::make_shared<Card>(4, 9, 1);
    auto copy = std::make_shared<Card>(4, 2, 3);
    auto other = std::make_shared<Card>(5, 9, 1);
    EXPECT_TRUE(a->Equals(copy.get()));
    EXPECT_EQ(a->GetHashCode(), copy->GetHashCode());
    EXPECT_FALSE(a->Equals(other.get()));
    EXPECT_FALSE(a->Equals(nullptr));

    // Two cards share id 4, with values 9 and 1. Removing by a copy whose value and colour differ
    // from both proves that the id alone decides.
    CardList list = {other, a, std::make_shared<Card>(4, 1, 1)};
    EXPECT_TRUE(Marlix::ListRemove(list, copy));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], other);
    EXPECT_EQ(list[1]->Value, 1) << "only the first card with the id is removed";
}

TEST(Card, ComparersOrderByValueAndColour) {
    const Card skip(1, -1, 5), joker(2, 0, 5), one(3, 1, 4), twelve(4, 12, 1);
    EXPECT_LT(Card::valueComparer.Compare(skip, joker), 0);
    EXPECT_LT(Card::valueComparer.Compare(joker, one), 0);
    EXPECT_GT(Card::valueComparer.Compare(twelve, one), 0);
    // Colour order ignores the number: twelve has colour 1 and one has colour 4, so twelve comes
    // first.
    EXPECT_LT(Card::colorComparer.Compare(twelve, one), 0);
    EXPECT_EQ(Card::colorComparer.Compare(skip, joker), 0);
}

TEST(Pile, EmptyPileAnswersNull) {
    Pile pile;
    EXPECT_EQ(pile.Peek(), nullptr);
    EXPECT_EQ(pile.Pop(), nullptr);
    EXPECT_EQ(pile.Count(), 0);
}

TEST(Pile, LastInFirstOutAndIndependentList) {
    Pile pile;
    const CardList cards = vorra::test::Cards({3, 8});
    pile.Push(cards[0]);
    pile.Push(cards[1]);
    EXPECT_EQ(pile.Peek(), cards[1]);
    EXPECT_EQ(pile.Count(), 2);

    CardList list = pile.AsList();
    // The list runs from the bottom of the pile to the top, so the card pushed first has the first
    // place.
    EXPECT_EQ(vorra::test::Ids(list), (std::vector<int>{1, 2}));
    list.push_back(cards[0]);
    EXPECT_EQ(pile.Count(), 2);

    EXPECT_EQ(pile.Pop(), cards[1]);
    EXPECT_EQ(pile.Pop(), cards[0]);
    EXPECT_EQ(pile.Count(), 0);
    pile.Push(cards[0]);
    pile.Clear();
    EXPECT_EQ(pile.Count(), 0);
}

TEST(GameSettings, DefaultsAndText) {
    Marlix::GameSettings settings;
    EXPECT_EQ(settings.Players, 4);
    EXPECT_FALSE(settings.RandomPhases);
    EXPECT_FALSE(settings.QuickPlay);
    EXPECT_EQ(settings.Difficulty, 0.0f);
    // QuickPlay does not appear in the text, and a whole difficulty is written without decimals.
    EXPECT_EQ(settings.ToString(), "[GameSettings: RandomPhases=False, Difficulty=0, Players=4]");
    settings.RandomPhases = true;
    settings.QuickPlay = true;
    settings.Difficulty = 37.5f;
    settings.Players = 2;
    EXPECT_EQ(settings.ToString(), "[GameSettings: RandomPhases=True, Difficulty=37.5, Players=2]");
}

}  // namespace
