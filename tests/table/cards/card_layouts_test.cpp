/*
 * Places cards in rows and stacks and checks where they end, how they fly there, which of them are
 * drawn and what the flights do to the frame rate. A test creates a layout at a centre with a
 * size, hands it cards with SetCards and then calls LayoutChildren, which jumps when given false
 * and animates when given true. Running frames moves the animations on. The frame-rate manager is
 * shared by all layouts of a test, and its request count has to follow the number of running
 * animations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/sprite_renderer.h"
#include "table/cards/horizontal_card_layout2.h"
#include "table/cards/staple_layout.h"
#include "tests/table/cards/card_test_support.h"

namespace {

using vorra::engine::Transform;
using vorra::engine::Vector2;
using vorra::engine::Vector3;
using vorra::table::testing::CardTableTest;

// Tolerance for positions and scales, which come out of float arithmetic.
constexpr float EPS = 1e-4f;
// The card sprite is 2 x 3; rows 1.5 high make every card 1 wide at scale 0.5.
constexpr float ROW_HEIGHT = 1.5f;
constexpr float CARD_WIDTH = 1.0f;
// Row height over sprite height, 1.5 / 3. The same factor turns the sprite's width of 2 into a
// card width of 1.
constexpr float ROW_SCALE = 0.5f;
// Off the origin on every axis, so a layout that ignored its own position would miss the expected
// places.
const Vector3 ROW_CENTRE{1, -2, 4};

using LayoutTest = CardTableTest;

TEST_F(LayoutTest, RowsCentreFittingCardsAndSpreadOverlappingOnesToTheEnds) {
    struct Case {
        const char* name;
        float width;
        int cards;
        float firstCentre;  // from the row's centre
        float step;
    };
    const std::vector<Case> cases = {
        {"one card in a wide row, centred", 6, 1, 0, 0},
        // Its left edge on the row's left edge, sticking out on the right.
        {"one card in a narrow row", 0.6f, 1, -0.3f + CARD_WIDTH / 2, 0},
        {"three cards edge to edge, centred", 6, 3, -CARD_WIDTH, CARD_WIDTH},
        // Overlapping evenly, the first and last card touching the row's ends.
        {"twenty cards in a narrow row", 6, 20, -3 + CARD_WIDTH / 2, (6 - CARD_WIDTH) / 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& row = NewLayout<HorizontalCardLayout2>(ROW_CENTRE, {c.width, ROW_HEIGHT});
        const auto cards = NewCards(c.cards, {-8, 3, 0});
        row.SetCards(cards);
        row.LayoutChildren(false);
        for (size_t i = 0; i < cards.size(); ++i) {
            SCOPED_TRACE(i);
            const Transform& t = cards[i]->transform();
            EXPECT_EQ(t.parent(), &row.transform());
            // The row's centre plus the first card's offset plus one step for each card before
            // this one. Three cards in the wide row lie at x 0, 1 and 2.
            EXPECT_NEAR(t.position().x,
                        ROW_CENTRE.x + c.firstCentre + static_cast<float>(i) * c.step, EPS);
            EXPECT_NEAR(t.position().y, ROW_CENTRE.y, EPS);
            // Later cards lie nearer the camera.
            EXPECT_NEAR(t.position().z, ROW_CENTRE.z - static_cast<float>(i + 1), EPS);
            EXPECT_NEAR(t.localScale().x, ROW_SCALE, EPS);
            const auto bounds =
                t.gameObject().GetComponent<vorra::engine::SpriteRenderer>()->bounds();
            EXPECT_NEAR(bounds.size().y, ROW_HEIGHT, EPS);
        }
        EXPECT_EQ(row.RunningAnimations(), 0);
    }
}

// The slot follows from where the remaining cards lie at the moment of the insertion. With cards
// at -0.5 and 0.5 from the centre, an x of 0 falls between them and gives index 1, and the
// placeholder then lands at the row's centre.
TEST_F(LayoutTest, AnInsertedPlaceholderTakesTheSlotUnderItsPosition) {
    struct Case {
        const char* name;
        float x;  // from the row's centre; the two cards left lie at -0.5 and 0.5
        int index;
    };
    const std::vector<Case> cases = {
        {"left of every card", -5, 0},
        {"between the two", 0, 1},
        {"right of every card", 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& row = NewLayout<HorizontalCardLayout2>(ROW_CENTRE, {6, ROW_HEIGHT});
        const auto cards = NewCards(3, {-8, 3, 0});
        row.SetCards(cards);
        row.LayoutChildren(false);
        CardController2& placeholder = cards[1]->Placeholder();
        cards[1]->transform().SetParent(nullptr, true);  // the dragged card leaves the row
        // Has to come before InsertChild: it closes the gap of the card that left, so that the two
        // others lie at -0.5 and 0.5 when the slot is chosen.
        row.LayoutChildren(false);
        row.InsertChild(placeholder.transform(), {ROW_CENTRE.x + c.x, ROW_CENTRE.y, 0});
        EXPECT_EQ(placeholder.transform().parent(), &row.transform());
        EXPECT_EQ(placeholder.transform().GetSiblingIndex(), c.index);
        // The row is laid out again at once with the placeholder in its slot, three cards wide.
        EXPECT_NEAR(placeholder.transform().position().x,
                    ROW_CENTRE.x - CARD_WIDTH + static_cast<float>(c.index) * CARD_WIDTH, EPS);
        EXPECT_EQ(row.RunningAnimations(), 0);
    }
}

// The children go from 0, 1 to 2, 0, 1, then to 2, 0, 1, 3 and finally to 0, 1, 3, 2.
// LayoutChildren is never called here, so the positions prove that prepending and appending lay
// the row out themselves.
TEST_F(LayoutTest, PrependAndAppendPutTheChildAtTheEndsAndLayOutAtOnce) {
    auto& row = NewLayout<HorizontalCardLayout2>(ROW_CENTRE, {6, ROW_HEIGHT});
    const auto cards = NewCards(4, {-8, 3, 0});
    row.SetCards({cards[0], cards[1]});
    row.PrependChild(cards[2]->transform());
    row.AppendChild(cards[3]->transform());
    row.AppendChild(cards[2]->transform());  // already a child: moves to the end
    const std::vector<CardController2*> order = {cards[0], cards[1], cards[3], cards[2]};
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i]->transform().GetSiblingIndex(), static_cast<int>(i));
        EXPECT_NEAR(order[i]->transform().position().x,
                    ROW_CENTRE.x - 1.5f * CARD_WIDTH + static_cast<float>(i) * CARD_WIDTH, EPS);
    }
}

// The area is 4 wide and 1.5 high and the sprite is 2 by 3, so the width would allow scale 2 and
// the height only 0.5; the smaller one counts.
TEST_F(LayoutTest, StacksFitEveryCardToTheAreaWithTheLastOnTop) {
    auto& stack = NewLayout<StapleLayout>(ROW_CENTRE, {4, ROW_HEIGHT});
    const auto cards = NewCards(3, {-8, 3, 0});
    stack.SetCards(cards);
    stack.LayoutChildren(false);
    for (size_t i = 0; i < cards.size(); ++i) {
        const Transform& t = cards[i]->transform();
        EXPECT_NEAR(t.position().x, ROW_CENTRE.x, EPS);
        EXPECT_NEAR(t.position().y, ROW_CENTRE.y, EPS);
        EXPECT_NEAR(t.position().z, ROW_CENTRE.z - static_cast<float>(i + 1), EPS);
        EXPECT_NEAR(t.localScale().x, ROW_SCALE, EPS);  // the height limits: 1.5 / 3
    }
    CardController2& placeholder = NewCard({5, 5, 0});
    // Unlike a row, a stack ignores the position given: even x -100 puts the child last, on top of
    // the three cards.
    stack.InsertChild(placeholder.transform(), {-100, 0, 0});
    EXPECT_EQ(placeholder.transform().GetSiblingIndex(), 3);
    EXPECT_LT(placeholder.transform().position().z, cards.back()->transform().position().z);
}

// A long pile draws as its top card: the cards under a resting opaque card are covered, and
// show again as soon as what lies on them moves, leaves or fades.
TEST_F(LayoutTest, CardsUnderARestingCardOnAStackDrawNothing) {
    auto& stack = NewLayout<StapleLayout>({-3, 0, 0}, {2, 3});
    const auto cards = NewCards(4, {4, 3, 0});  // values 1 to 4, the 4 on top
    stack.SetCards(cards);
    stack.LayoutChildren(false);
    // Cards are named by the value they show, which works because the values 1 to 4 are unique
    // here.
    const auto expectShown = [&](const std::vector<std::string>& shown,
                                 const std::vector<std::string>& hidden) {
        for (const std::string& value : shown) {
            EXPECT_TRUE(harness.IsShown(value)) << value;
        }
        for (const std::string& value : hidden) {
            EXPECT_FALSE(harness.IsShown(value)) << value;
        }
    };
    // Each check in this test runs at least one frame first, so that what is covered has been
    // worked out for the new state.
    harness.Frames(1);
    expectShown({"4"}, {"1", "2", "3"});

    // The traces of this test share one scope, so a failure in a later step prints the earlier
    // ones as well; the one entered last names the step.
    SCOPED_TRACE("the top card fades, as a placeholder does");
    // Only the 3 appears under the faded 4. The 3 is itself opaque and at rest, so it goes on
    // covering the 1 and the 2.
    cards[3]->SetAlpha(CardController2::PLACEHOLDER_ALPHA);
    harness.Frames(1);
    expectShown({"4", "3"}, {"1", "2"});
    // Made opaque again for the steps that follow: a translucent 4 would not cover the 3 after
    // landing.
    cards[3]->SetAlpha(1);

    SCOPED_TRACE("the top card leaves the stack");
    cards[3]->transform().SetParent(nullptr, true);
    cards[3]->transform().SetPosition({4, 3, 0});
    harness.Frames(1);
    expectShown({"4", "3"}, {"1", "2"});

    SCOPED_TRACE("it flies back: the card beneath shows until it lands");
    stack.SetCards(cards);
    stack.LayoutChildren(true);
    harness.Frames(2);
    expectShown({"4", "3"}, {"1", "2"});
    harness.Seconds(2);
    EXPECT_EQ(stack.RunningAnimations(), 0);
    expectShown({"4"}, {"1", "2", "3"});

    // The 1 was hidden at the bottom of the stack. In the row nothing lies on it, so the hidden
    // state must not travel with it.
    SCOPED_TRACE("a covered card taken into another layout shows there");
    auto& row = NewLayout<HorizontalCardLayout2>({3, -2, 0}, {6, 3});
    row.SetCards({cards[0]});
    row.LayoutChildren(false);
    harness.Frames(1);
    expectShown({"4", "1"}, {"2", "3"});
}

// The first card flies from x -8 at scale 1 to x 0.5 at scale 0.5. On the way it is drawn nearer
// the camera by the flight offset, which is gone again once it has landed at z 3.
TEST_F(LayoutTest, AFlyingCardPassesAboveTheTableWithItsDragHeldAndTheRateHigh) {
    auto& row = NewLayout<HorizontalCardLayout2>(ROW_CENTRE, {6, ROW_HEIGHT});
    const auto cards = NewCards(2, {-8, 3, 0});
    for (CardController2* card : cards) {
        card->dragDisabled = false;
    }
    row.SetCards(cards);
    row.LayoutChildren(true);
    EXPECT_EQ(row.RunningAnimations(), 2);
    EXPECT_EQ(rate->highRateRequests, 2);
    EXPECT_EQ(Engine().targetFrameRate(), FrameRateManager::HIGH_FRAME_RATE);
    harness.Frames(3);
    const Transform& first = cards[0]->transform();
    EXPECT_TRUE(cards[0]->DragBlocked());
    EXPECT_NEAR(first.position().z, ROW_CENTRE.z - 1 - BaseLayout2::FLIGHT_Z_OFFSET, EPS);
    // Three frames in, place and scale lie strictly between start and target, which neither a jump
    // nor a card that has not started would satisfy.
    EXPECT_GT(first.position().x, -8);
    EXPECT_LT(first.position().x, ROW_CENTRE.x - 0.5f);
    EXPECT_GT(first.localScale().x, ROW_SCALE);
    EXPECT_LT(first.localScale().x, 1);
    // One flight's duration plus a margin, so that every animation has finished.
    harness.Seconds(SPEED + 0.1);
    EXPECT_EQ(row.RunningAnimations(), 0);
    EXPECT_NEAR(first.position().x, ROW_CENTRE.x - 0.5f, EPS);
    EXPECT_NEAR(first.position().z, ROW_CENTRE.z - 1, EPS);
    EXPECT_NEAR(first.localScale().x, ROW_SCALE, EPS);
    // The hold of a flight is separate from dragDisabled: it is released on landing, and the flag
    // keeps the value the test gave it.
    EXPECT_FALSE(cards[0]->DragBlocked());
    EXPECT_FALSE(cards[0]->dragDisabled);
    EXPECT_EQ(rate->highRateRequests, 0);
    EXPECT_EQ(Engine().targetFrameRate(), rate->lowFrameRate);
}

TEST_F(LayoutTest, LayingOutAgainAtTheTargetsOrAtSpeedZeroStartsNoAnimation) {
    auto& row = NewLayout<HorizontalCardLayout2>(ROW_CENTRE, {6, ROW_HEIGHT});
    const auto cards = NewCards(3, {-8, 3, 0});
    row.SetCards(cards);
    row.LayoutChildren(true);
    harness.Seconds(SPEED + 0.1);
    ASSERT_EQ(row.RunningAnimations(), 0);
    // The cards are already at their targets, so even an animated layout must neither start a
    // flight nor ask for the high rate.
    row.LayoutChildren(true);
    EXPECT_EQ(row.RunningAnimations(), 0);
    EXPECT_EQ(rate->highRateRequests, 0);
    EXPECT_EQ(Engine().targetFrameRate(), rate->lowFrameRate);

    // At speed 0 an animated layout jumps: the cards are at their new places at once.
    AppSettingsController::gameSpeed = 0;
    auto& stack = NewLayout<StapleLayout>({-3, 2, 0}, {2, 3});
    stack.SetCards(cards);
    stack.LayoutChildren(true);
    EXPECT_EQ(stack.RunningAnimations(), 0);
    for (const CardController2* card : cards) {
        EXPECT_NEAR(card->transform().position().x, -3, EPS);
        EXPECT_NEAR(card->transform().localScale().x, 1, EPS);
    }
    EXPECT_EQ(rate->highRateRequests, 0);
    EXPECT_EQ(Engine().targetFrameRate(), rate->lowFrameRate);
}

// Each running animation stands for one request for the high rate, and the rate may fall only when
// the count is back at 0. A stopped animation that kept its request would hold the rate high for
// good, and one that gave it back twice would lower it too early.
TEST_F(LayoutTest, TheRateFallsBackToLowAfterOverlappingBurstsWithSomeStopped) {
    rate->lowFrameRate = 20;
    rate->SetLowFrameRate();
    auto& hand = NewLayout<HorizontalCardLayout2>({0, -3, 0}, {6, ROW_HEIGHT});
    auto& pile = NewLayout<StapleLayout>({3, 2, 0}, {2, 3});
    const auto cards = NewCards(6, {-8, 3, 0});
    const auto requestsMatchAnimations = [&] {
        return rate->highRateRequests == hand.RunningAnimations() + pile.RunningAnimations();
    };
    hand.SetCards({cards[0], cards[1], cards[2], cards[3]});
    hand.LayoutChildren(true);
    harness.Frames(2);
    pile.SetCards({cards[4], cards[5]});
    pile.LayoutChildren(true);
    EXPECT_TRUE(requestsMatchAnimations());
    harness.Frames(2);
    // A new synchronisation stops the hand's four animations and starts two from midway; a
    // card of the hand moves on to the pile, taking over its animation there.
    hand.SetCards({cards[1], cards[2]});
    hand.LayoutChildren(true);
    pile.SetCards({cards[4], cards[5], cards[3]});
    pile.LayoutChildren(true);
    EXPECT_TRUE(requestsMatchAnimations());
    EXPECT_EQ(Engine().targetFrameRate(), FrameRateManager::HIGH_FRAME_RATE);
    // The limit of 30 frames makes a request that is never given back fail the checks below
    // instead of looping forever.
    for (int frame = 0; frame < 30 && rate->highRateRequests > 0; ++frame) {
        harness.Frames(1);
        EXPECT_TRUE(requestsMatchAnimations());
    }
    EXPECT_EQ(hand.RunningAnimations() + pile.RunningAnimations(), 0);
    EXPECT_EQ(rate->highRateRequests, 0);
    EXPECT_EQ(Engine().targetFrameRate(), 20);
}

// If the hand's animation went on after the jump, it would pull the card towards (0, -3). Waiting
// for a full flight time shows that it was stopped, and that its drag hold and its rate request
// were given back.
TEST_F(LayoutTest, ACardTakenOverMidFlightEndsAtItsNewPlace) {
    auto& hand = NewLayout<HorizontalCardLayout2>({0, -3, 0}, {6, ROW_HEIGHT});
    auto& pile = NewLayout<StapleLayout>({3, 2, 0}, {2, 3});
    CardController2& card = NewCard({-8, 3, 0});
    card.dragDisabled = false;
    hand.SetCards({&card});
    hand.LayoutChildren(true);
    harness.Frames(2);
    pile.SetCards({&card});
    pile.LayoutChildren(false);  // jumps there while the hand's animation would still run
    harness.Seconds(SPEED + 0.1);
    EXPECT_NEAR(card.transform().position().x, 3, EPS);
    EXPECT_NEAR(card.transform().position().y, 2, EPS);
    EXPECT_FALSE(card.DragBlocked());
    EXPECT_EQ(rate->highRateRequests, 0);
}

// The rate falls only when the last request is released. A release at 0 leaves the count at 0, as
// a negative count would swallow the next request. Forcing the high rate changes the rate but not
// the count.
TEST_F(LayoutTest, TheFrameRateManagerCountsRequests) {
    struct Step {
        const char* op;
        int requests;
        int frameRate;
    };
    rate->lowFrameRate = 24;
    const std::vector<Step> steps = {
        {"low", 0, 24},   {"high", 1, 60},    {"high", 2, 60},    {"release", 1, 60},
        {"high", 2, 60},  {"release", 1, 60}, {"release", 0, 24}, {"release", 0, 24},
        {"force", 0, 60}, {"low", 0, 24},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.op);
        // Copied into a string so that the comparisons below compare text and not pointers.
        const std::string op = step.op;
        if (op == "low") {
            rate->SetLowFrameRate();
        } else if (op == "high") {
            rate->RequestHighFrameRate();
        } else if (op == "release") {
            rate->RequestLowFrameRate();
        } else {
            rate->SetHighFrameRate();
        }
        EXPECT_EQ(rate->highRateRequests, step.requests);
        EXPECT_EQ(Engine().time().targetFrameRate, step.frameRate);
    }
    // The engine's own requests (tweens) lift the loop without changing the manager's count.
    {
        // Lasts until the end of the block. The loop runs at 60 while it lives and is back at the
        // manager's 24 afterwards.
        const vorra::engine::HighFrameRateRequest tween;
        EXPECT_EQ(Engine().targetFrameRate(), 60);
        EXPECT_EQ(rate->highRateRequests, 0);
    }
    EXPECT_EQ(Engine().targetFrameRate(), 24);
    EXPECT_EQ(FrameRateManager::instance, rate);
}

}  // namespace
