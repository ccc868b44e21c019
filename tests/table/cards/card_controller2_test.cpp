/*
 * Drives cards through simulated pointer input and checks what the drop receivers are told, then
 * checks how a card shows its value, colour, backside, pulse and placeholder. The drag tests share
 * a fixture with one card at x -4, a fake table and a log. Fake receivers append to that log, so a
 * test compares a whole sequence of calls with one expected list, while the fake table counts how
 * often a drag ends in a synchronisation. Receivers have to be created before the pointer reaches
 * their place. The look tests need none of this and read the card's parts directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"
#include "table/cards/card_look.h"
#include "table/cards/card_receiver.h"
#include "table/cards/card_table.h"
#include "table/cards/table_layers.h"
#include "tests/table/cards/card_test_support.h"

namespace {

using vorra::engine::GameObject;
using vorra::engine::SpriteRenderer;
using vorra::engine::Text;
using vorra::engine::Vector2;
using vorra::engine::Vector3;
using vorra::table::testing::CardTableTest;

// A drop receiver that writes what it is told into a shared log, asks for the card's
// placeholder when the card enters (as the table's piles do) and accepts while `accept` holds.
class FakeReceiver final : public vorra::engine::Component, public ICardReceiver {
  public:
    std::string label;
    // Belongs to the fixture. It has to be set before the first card event, because Write
    // dereferences it without a check.
    std::vector<std::string>* log = nullptr;
    // Read on each CanEnter call, so a test can change the answer in the middle of a drag.
    bool accept = true;

    bool CanEnter(CardController2&) override { return accept; }
    // Tests that expect HasPlaceholder() after an enter depend on the Placeholder() call here,
    // since that call brings the placeholder into being.
    void OnCardEnter(CardController2& card) override {
        Write("enter");
        card.Placeholder();
    }
    void OnCardOver(CardController2&) override { Write("over"); }
    void OnCardDrop(CardController2&) override { Write("drop"); }
    void OnCardExit(CardController2&) override { Write("exit"); }

  private:
    void Write(const char* what) { log->push_back(label + " " + what); }
};

// The table as a card sees it: the drag container and a count of synchronisations.
class FakeTable final : public vorra::engine::Component, public ICardTable {
  public:
    // Not owned, and it must be set before a card asks for it: DraggedCardContainer dereferences
    // it unchecked.
    vorra::engine::Transform* container = nullptr;
    // Never reset here, so a test with several drags has to compare the count before and after
    // each one.
    int synchronisations = 0;

    vorra::engine::Transform& DraggedCardContainer() override { return *container; }
    bool SynchronizeUI() override {
        ++synchronisations;
        return true;
    }
};

class CardDragTest : public CardTableTest {
  protected:
    // The container sits at z -50, far in front of the card at -5, since smaller z is nearer the
    // camera. Dragging is enabled explicitly, so the tests do not depend on the flag a new card
    // starts with.
    CardDragTest() {
        GameObject& root = Engine().CreateObject("Table");
        GameObject& container = Engine().CreateObject("Dragged", &root.transform());
        container.transform().SetLocalPosition({0, 0, -50});
        table = &root.AddComponent<FakeTable>();
        table->container = &container.transform();
        card = &NewCard({-4, 0, -5});
        card->table = table;
        card->dragDisabled = false;
    }

    // The collider covers the centre plus and minus half the size: centre x 3 with width 4 spans x
    // 1 to 5. The z of the centre plays no part in that area and only decides which of two
    // overlapping receivers is nearer.
    FakeReceiver& Receiver(const char* label, Vector3 centre, Vector2 size) {
        GameObject& object = Engine().CreateObject(label);
        object.SetLayer(vorra::table::RECEIVER_LAYER);
        object.transform().SetLocalPosition(centre);
        object.AddComponent<vorra::engine::BoxCollider2D>().size = size;
        FakeReceiver& receiver = object.AddComponent<FakeReceiver>();
        receiver.label = label;
        receiver.log = &log;
        return receiver;
    }
    // Searches the live root objects by name instead of asking the card, so it also finds a
    // placeholder object the card has already let go of. One that has a parent would not be found.
    bool PlaceholderExists() {
        const auto roots = Engine().LiveRoots();
        return std::any_of(roots.begin(), roots.end(), [](const vorra::engine::Transform* root) {
            return root->gameObject().name().ends_with("placeholder");
        });
    }

    FakeTable* table = nullptr;
    CardController2* card = nullptr;
    std::vector<std::string> log;
};

// Both receivers cover x 1 to 5 and y -2 to 2 and differ only in depth, z 1 against z 2. A refusal
// by the nearer one passes the card on to the farther one, and the refusing receiver logs nothing
// because CanEnter does not write.
TEST_F(CardDragTest, OverlappingReceiversAreAskedNearestFirst) {
    struct Case {
        const char* name;
        bool nearAccepts;
        bool farAccepts;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"the nearer one accepts", true, true, {"near enter", "near over", "near drop"}},
        {"the nearer one refuses", false, true, {"far enter", "far over", "far drop"}},
        {"both refuse", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // The farther one is enabled first, so the overlap order alone does not decide.
        FakeReceiver& far = Receiver("far", {3, 0, 2}, {4, 4});
        FakeReceiver& near = Receiver("near", {3, 0, 1}, {4, 4});
        near.accept = c.nearAccepts;
        far.accept = c.farAccepts;
        card->transform().SetPosition({-4, 0, -5});
        // The counter runs on through the cases, so each case measures its own difference: 1 when
        // no receiver took the drop, 0 when one did.
        const int synchronisations = table->synchronisations;
        harness.Drag({-4, 0}, {3, 0}, 1);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(table->synchronisations - synchronisations, c.expected.empty() ? 1 : 0);
        // This case's receivers must be gone before the next pair is created at the same place, or
        // the next drag would meet them too.
        Engine().Destroy(near.gameObject());
        Engine().Destroy(far.gameObject());
        harness.Frames(1);
        // A card keeps its current receiver after a drop, and that object has just been destroyed.
        // Clearing it lets the next case start with no receiver to leave.
        card->currentReceiver = nullptr;
    }
}

// A covers x -1 to 1 and B covers x 2 to 4. The moves therefore do this: -2 hits nothing, 0 enters
// A, 0.3 is over A, 3 exits A and enters B, and 6 exits B. The move that enters a receiver does
// not report an over as well.
TEST_F(CardDragTest, MovingAcrossReceiversExitsTheOldBeforeEnteringTheNew) {
    Receiver("A", {0, 0, 0}, {2, 2});
    Receiver("B", {3, 0, 0}, {2, 2});
    harness.PointerDown({-4, 0});
    for (const float x : {-2.0f, 0.0f, 0.3f, 3.0f, 6.0f}) {
        harness.PointerMove({x, 0});
    }
    EXPECT_EQ(log, (std::vector<std::string>{"A enter", "A over", "A exit", "B enter", "B exit"}));
    EXPECT_FALSE(card->HasPlaceholder());
    // Released outside both receivers, so the drag ends with one synchronisation of the table.
    harness.PointerUp({6, 0});
    EXPECT_EQ(table->synchronisations, 1);
}

// The pile covers x -2 to 2, so both moves are inside it. The exit comes from the changed answer
// of CanEnter, not from the pointer leaving.
TEST_F(CardDragTest, AReceiverThatStopsAcceptingIsLeftAndThePlaceholderGoes) {
    FakeReceiver& pile = Receiver("pile", {0, 0, 0}, {4, 4});
    harness.PointerDown({-4, 0});
    harness.PointerMove({-1, 0});
    ASSERT_TRUE(card->HasPlaceholder());
    pile.accept = false;
    harness.PointerMove({-0.5f, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"pile enter", "pile exit"}));
    EXPECT_FALSE(card->HasPlaceholder());
    EXPECT_FALSE(card->currentReceiver);
    harness.PointerUp({-0.5f, 0});
    // HasPlaceholder() is false at once, but the object itself is looked for only after a frame
    // has run.
    harness.Frames(1);
    EXPECT_FALSE(PlaceholderExists());
}

TEST_F(CardDragTest, ADragLiftsTheCardFollowsThePointerAndDropsWithItsSound) {
    Receiver("discard", {3, 1, 0}, {2, 3});
    harness.PointerDown({-4, 0});
    // Still outside the receiver, which covers x 2 to 4 and y -0.5 to 2.5, so this move shows the
    // lift alone: new parent, new depth and visible shadow.
    harness.PointerMove({-3.5f, 0});
    EXPECT_EQ(card->transform().parent(), table->container);
    EXPECT_NEAR(card->transform().position().z, -50, 1e-4);
    EXPECT_TRUE(card->dragShadow->activeSelf());
    harness.PointerMove({1, 2});
    // The pointer grabbed the card at its centre: the card stays under it.
    EXPECT_NEAR(card->transform().position().x, 1, 0.02);
    EXPECT_NEAR(card->transform().position().y, 2, 0.02);
    harness.PointerMove({3, 1});
    // The move before this one only entered the receiver. The release tests the position once
    // more, which gives the over ahead of the drop.
    harness.PointerUp({3, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"discard enter", "discard over", "discard drop"}));
    EXPECT_EQ(table->synchronisations, 0);
    EXPECT_FALSE(card->HasPlaceholder());
    EXPECT_FALSE(card->dragShadow->activeSelf());
    const auto played = harness.PlayedSounds();
    EXPECT_EQ(std::count(played.begin(), played.end(), card->dropSound->clip->name()), 1);
    // The receiver stays the card's current one until the next drag tests again.
    EXPECT_TRUE(card->currentReceiver);
    harness.Frames(1);
    EXPECT_FALSE(PlaceholderExists());
}

// The flag and the hold block a drag independently. Each case sets the flag anew, so in the flight
// case only HoldDrag stands in the way. The log and the counter need no reset, because every case
// has to leave them untouched.
TEST_F(CardDragTest, ABlockedCardIgnoresTheDrag) {
    struct Case {
        const char* name;
        bool dragDisabled;
        bool flying;
    };
    const std::vector<Case> cases = {
        {"drag disabled", true, false},
        {"held by a flight", false, true},
    };
    Receiver("pile", {0, 0, 0}, {4, 4});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        card->dragDisabled = c.dragDisabled;
        if (c.flying) {
            card->HoldDrag();
        }
        vorra::engine::Transform* parent = card->transform().parent();
        harness.Drag({-4, 0}, {0, 0}, 3);
        EXPECT_NEAR(card->transform().position().x, -4, 1e-4);
        EXPECT_EQ(card->transform().parent(), parent);
        EXPECT_TRUE(log.empty());
        EXPECT_FALSE(card->HasPlaceholder());
        EXPECT_EQ(table->synchronisations, 0);
        // The hold is paired with a release, so it does not last beyond its own case.
        if (c.flying) {
            card->ReleaseDrag();
        }
    }
}

// The receiver covers x -2 to 2, so the pointer is released inside it. Even so, the log must show
// an exit and no drop, because blocking ends the drag.
TEST_F(CardDragTest, ADragBlockedMidwayLeavesTheReceiverAndItsPlaceholder) {
    Receiver("hand", {0, 0, 0}, {4, 4});
    harness.PointerDown({-4, 0});
    harness.PointerMove({-1, 0});
    ASSERT_TRUE(card->HasPlaceholder());
    card->dragDisabled = true;  // the turn passed while the finger was down
    harness.PointerMove({0, 0});
    harness.PointerUp({0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"hand enter", "hand exit"}));
    EXPECT_FALSE(card->HasPlaceholder());
    EXPECT_FALSE(card->IsDragging());
}

using CardLookTest = CardTableTest;

// The contrast of two colours as the accessibility guidelines measure it (1 to 21).
double Contrast(vorra::engine::Color a, vorra::engine::Color b) {
    const auto channel = [](float c) {
        return c <= 0.03928f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](vorra::engine::Color c) {
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Goes through every pairing of six colours with a skip, a joker and 7 as a number card, including
// pairings the look test below does not use. The centre value is measured against the panel, the
// corner value and the mark against the face.
TEST(CardStyleTest, EveryValueReadsOnItsBackground) {
    const Marlix::CardColors colors;
    // Large text needs a contrast of 3 at least.
    constexpr double LARGE_TEXT = 3.0;
    for (int32_t color = 0; color < 6; ++color) {
        for (const int32_t value : {Marlix::Card::SKIP_VALUE, Marlix::Card::JOCKER_VALUE, 7}) {
            SCOPED_TRACE(std::to_string(color) + " / " + std::to_string(value));
            const vorra::table::CardStyle style =
                vorra::table::StyleOf(Marlix::Card(1, value, color), colors);
            EXPECT_GE(Contrast(style.centerValue, style.panel), LARGE_TEXT);
            EXPECT_GE(Contrast(style.cornerValue, style.face), LARGE_TEXT);
            EXPECT_GE(Contrast(style.mark, style.face), LARGE_TEXT);
            EXPECT_EQ(style.special, value <= 0);
        }
    }
}

TEST_F(CardLookTest, TheCardDrawsItsValueAndColourEverywhere) {
    struct Case {
        const char* name;
        int32_t value;
        int32_t color;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"red seven", 7, 1, "7"},       {"yellow twelve", 12, 2, "12"}, {"green one", 1, 3, "1"},
        {"blue nine", 9, 4, "9"},       {"stock joker", 0, 5, "*"},     {"tuned joker", 0, 0, "*"},
        {"skip card", -1, 5, "\u00D8"},
    };
    // Gathers the marks of the number cards, which have colours 1 to 4. If two colours shared a
    // mark, the set would end with fewer than four entries.
    std::set<std::string> marks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardController2& card = NewCard({0, 0, 0}, c.value, c.color);
        for (const auto& text : {card.centerText, card.leftEdgeText, card.rightEdgeText}) {
            EXPECT_EQ(text->text, c.shown);
        }
        const auto want = vorra::table::ToColor(card.Colors.Colors[static_cast<size_t>(c.color)]);
        EXPECT_EQ(card.colorFill->color, want);
        const bool valueCard = c.value > 0;
        for (const auto& mark : card.markTexts) {
            EXPECT_EQ(mark->text.empty(), !valueCard);
            if (valueCard) {
                marks.insert(mark->text);
            }
        }
        // Only the value 0 shows the wild marks. A skip, at -1, has neither these nor a colour
        // mark.
        EXPECT_EQ(card.wildMarks->activeSelf(), c.value == 0);
        // Jokers and skips share the dark face; number cards are white.
        EXPECT_EQ(card.face->color == vorra::engine::Color::white(), valueCard);
    }
    EXPECT_EQ(marks.size(), 4u);  // one mark of its own per colour
}

TEST_F(CardLookTest, BacksideAndPulseSwitchTheirParts) {
    CardController2& card = NewCard({0, 0, 0});
    EXPECT_FALSE(card.ShowBackside());
    EXPECT_TRUE(card.foreSide->activeSelf());
    card.SetShowBackside(true);
    EXPECT_TRUE(card.backSide->activeSelf());
    EXPECT_FALSE(card.foreSide->activeSelf());
    GameObject* glow = &card.transform().Find("Glow")->gameObject();
    ASSERT_NE(glow, nullptr);
    card.SetPulsate(true);
    EXPECT_TRUE(card.animator->GetBool("pulsate"));
    // The animator's parameter changes at once, but the glow is checked only after half a second
    // of frames has let the animator act on it.
    harness.Seconds(0.5);
    EXPECT_TRUE(glow->activeSelf());
    card.SetPulsate(false);
    harness.Seconds(0.5);
    EXPECT_FALSE(card.Pulsate());
    EXPECT_FALSE(glow->activeSelf());
}

TEST_F(CardLookTest, ThePlaceholderIsATranslucentCopyThatThePointerPassesThrough) {
    CardController2& card = NewCard({2, 1, 0}, 11, 3);
    card.SetShowBackside(false);
    CardController2& placeholder = card.Placeholder();
    // Asking again returns the same object, so a receiver may call Placeholder() on each enter
    // without piling up copies.
    EXPECT_EQ(&card.Placeholder(), &placeholder);
    EXPECT_NE(&placeholder, &card);
    EXPECT_EQ(placeholder.centerText->text, "11");
    EXPECT_EQ(placeholder.Card(), card.Card());
    EXPECT_TRUE(placeholder.dragDisabled);
    int parts = 0;
    for (const auto* sprite :
         placeholder.gameObject().GetComponentsInChildren<SpriteRenderer>(true)) {
        EXPECT_FLOAT_EQ(sprite->color.a, CardController2::PLACEHOLDER_ALPHA);
        ++parts;
    }
    for (const auto* text : placeholder.gameObject().GetComponentsInChildren<Text>(true)) {
        EXPECT_FLOAT_EQ(text->color.a, CardController2::PLACEHOLDER_ALPHA);
        ++parts;
    }
    // Guards the two loops above, which would pass without checking anything if they found no
    // parts.
    EXPECT_GT(parts, 5);
    // With the placeholder present, a hit test at the card's centre must still find the card's own
    // collider.
    EXPECT_EQ(vorra::engine::Physics2D::OverlapPoint({2, 1}),
              card.gameObject().GetComponent<vorra::engine::Collider2D>());
    card.DestroyPlaceholder();
    EXPECT_FALSE(card.HasPlaceholder());
}

}  // namespace
