/*
 * Checks world placement, parenting, sibling order and rectangle corners of Transform against
 * numbers worked out by hand or recomputed from local values. The tests build a small hierarchy on
 * a Harness of their own, change it through the setters and read the result straight back. The two
 * placement tests are driven by tables. In the reparenting table the rows are independent, because
 * a new card is made for each; in the world value table the rows act on the same objects in turn,
 * so their order is part of the test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/testing/harness.h"

namespace {

using namespace vorra::engine;
using vorra::engine::testing::Harness;

// Compares axis by axis, so a failure names the axis. The 1e-4 margin absorbs float rounding from
// rotating and from dividing by scales; exact equality would be too strict here.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Lists the children in sibling order by name, so one vector comparison checks both membership and
// order and a failure prints readable names.
std::vector<std::string> ChildNames(const Transform& t) {
    std::vector<std::string> names;
    for (const Transform* child : t.children()) {
        names.push_back(child->gameObject().name());
    }
    return names;
}

TEST(Transform, ReparentingKeepsOrDropsTheWorldPlacement) {
    Harness harness;
    Engine& engine = harness.engine();
    GameObject& table = engine.CreateObject("table");
    table.transform().SetLocalPosition({10, 5, 0});
    table.transform().SetLocalScale({2, 2, 1});
    GameObject& pile = engine.CreateObject("pile");
    pile.transform().SetLocalPosition({-3, 1, -2});
    // The quarter turn swaps the axes: a local (x, y) becomes (-y, x) in the world. A reparenting
    // that ignored the pile's rotation would therefore give clearly different numbers in both
    // cases.
    pile.transform().SetLocalRotation(Quaternion::AroundZ(90));

    struct Case {
        bool worldPositionStays;
        Vector3 world;
        Vector3 local;
        Vector3 scale;
    };
    // The card sits at (1, 2, -1) with scale 1, inside the table.
    const std::vector<Case> cases = {
        // Kept: same world point; local = rotate(-90) of (card - pile) = (1, -4, 1).
        {true, {1, 2, -1}, {1, -4, 1}, {1, 1, 1}},
        // Dropped: the local values of the old parent, (-4.5, -1.5, -1) at scale 0.5, carried
        // into the pile's frame.
        {false, {-3 + 1.5f, 1 - 4.5f, -3}, {-4.5f, -1.5f, -1}, {0.5f, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worldPositionStays ? "keeps world placement" : "keeps local placement");
        GameObject& card = engine.CreateObject("card", &table.transform());
        // The world point is turned into a local one through the table: ((1 - 10) / 2, (2 - 5) /
        // 2, -1 / 1) = (-4.5, -1.5, -1). The local scale of 0.5 set next cancels the table's 2,
        // which gives the card a world scale of 1.
        card.transform().SetPosition({1, 2, -1});
        card.transform().SetLocalScale({0.5f, 0.5f, 1});
        ExpectNear(card.transform().localPosition(), {-4.5f, -1.5f, -1});
        card.transform().SetParent(&pile.transform(), c.worldPositionStays);
        ExpectNear(card.transform().position(), c.world);
        ExpectNear(card.transform().localPosition(), c.local);
        // The pile is unscaled, so the world scale equals the card's new local scale: 1 if the
        // world placement was kept, 0.5 if the old local value was carried over.
        ExpectNear(card.transform().lossyScale(), c.scale);
        EXPECT_EQ(card.transform().parent(), &pile.transform());
        // The card goes before the next case creates another object of the same name under the
        // table.
        engine.Destroy(card);
        harness.Frames(1);
    }
}

// World values are kept between reads: every change up the chain (a local value, a world
// value, a new parent with or without the world placement) must reach the descendants.
TEST(Transform, WorldValuesFollowEveryChangeAboveThem) {
    Harness harness;
    Engine& engine = harness.engine();
    GameObject& root = engine.CreateObject("root");
    GameObject& other = engine.CreateObject("other");
    other.transform().SetLocalPosition({-7, 3, 1});
    GameObject& middle = engine.CreateObject("middle", &root.transform());
    GameObject& leaf = engine.CreateObject("leaf", &middle.transform());
    leaf.transform().SetLocalPosition({1, 2, 0});
    leaf.transform().SetLocalScale({0.5f, 2, 1});
    // The leaf's world values from the locals up the chain, without the kept ones.
    const auto expected = [&] {
        Matrix4x4 world;
        Quaternion rotation;
        Vector3 scale = Vector3::one();
        for (const Transform* t = &leaf.transform(); t != nullptr; t = t->parent()) {
            // Climbing from the leaf, the parent's matrix goes on the left, because a point passes
            // through the child's transform first. Swapping the factors would break the result as
            // soon as a parent is turned or scaled.
            world = Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale()) * world;
            rotation = t->localRotation() * rotation;
            // Multiplying the scales per component is exact here: the parents scale x and y
            // equally and turn around Z, so no shear arises.
            scale = Vector3::Scale(t->localScale(), scale);
        }
        return std::tuple{world.MultiplyPoint({0, 0, 0}), rotation, scale};
    };
    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    // The cases run in this order on one hierarchy and build on each other. "the new parent
    // moves", for example, tests something just because the case before it put the middle under
    // the other object. The first case takes the leaf from (1, 2, 0) to (5, 1, 2).
    const std::vector<Case> cases = {
        {"root moves",
         [&] {
             root.transform().SetLocalPosition({4, -1, 2});
         }},
        {"root turns", [&] { root.transform().SetLocalRotation(Quaternion::AroundZ(30)); }},
        {"middle grows",
         [&] {
             middle.transform().SetLocalScale({3, 3, 1});
         }},
        {"middle placed in the world",
         [&] {
             middle.transform().SetPosition({0, 5, 0});
         }},
        {"middle turned in the world",
         [&] { middle.transform().SetRotation(Quaternion::AroundZ(-45)); }},
        {"middle to another parent, locals kept",
         [&] { middle.transform().SetParent(&other.transform(), false); }},
        {"the new parent moves",
         [&] {
             other.transform().SetLocalPosition({2, 2, 0});
         }},
        {"middle back, world kept", [&] { middle.transform().SetParent(&root.transform(), true); }},
        {"leaf to the root itself", [&] { leaf.transform().SetParent(nullptr, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        (void)leaf.transform().position();  // the kept values before the change
        c.apply();
        const auto [position, rotation, scale] = expected();
        ExpectNear(leaf.transform().position(), position);
        ExpectNear(leaf.transform().lossyScale(), scale);
        // One angle is enough, since the rotations in this test are all around Z.
        EXPECT_NEAR(leaf.transform().rotation().ZDegrees(), rotation.ZDegrees(), 1e-3f);
        // Checks the full point transform as well: a step of 1 along the leaf's x axis must be
        // scaled, then turned, then added to the position. Once the middle has grown, that step is
        // 0.5 * 3 = 1.5 long.
        ExpectNear(leaf.transform().TransformPoint({1, 0, 0}),
                   leaf.transform().position() + rotation * Vector3(scale.x, 0, 0));
    }
}

TEST(Transform, SiblingOrderFollowsParentingAndExplicitIndices) {
    Harness harness;
    Engine& engine = harness.engine();
    GameObject& row = engine.CreateObject("row");
    for (const char* name : {"a", "b", "c", "d"}) {
        engine.CreateObject(name, &row.transform());
    }
    Transform& r = row.transform();
    EXPECT_EQ(ChildNames(r), (std::vector<std::string>{"a", "b", "c", "d"}));
    // Setting an index moves the child and shifts the others along; it does not swap two of them,
    // which would give d, b, c, a.
    r.Find("d")->SetSiblingIndex(0);
    EXPECT_EQ(ChildNames(r), (std::vector<std::string>{"d", "a", "b", "c"}));
    r.Find("d")->SetSiblingIndex(99);  // clamped to the end
    EXPECT_EQ(ChildNames(r), (std::vector<std::string>{"a", "b", "c", "d"}));
    r.Find("b")->SetAsLastSibling();
    EXPECT_EQ(ChildNames(r), (std::vector<std::string>{"a", "c", "d", "b"}));
    EXPECT_EQ(r.Find("d")->GetSiblingIndex(), 2);
    // Re-parenting appends; parenting into one's own subtree is refused.
    GameObject& other = engine.CreateObject("other");
    r.Find("a")->SetParent(&other.transform());
    r.Find("c")->SetParent(&other.transform());
    EXPECT_EQ(ChildNames(other.transform()), (std::vector<std::string>{"a", "c"}));
    // The row's parent stays null, as d is a child of the row and accepting it would close a loop
    // in the hierarchy.
    row.transform().SetParent(r.Find("d"));
    EXPECT_EQ(row.transform().parent(), nullptr);
}

TEST(Transform, WorldCornersRunFromBottomLeftClockwise) {
    Harness harness;
    GameObject& panel = harness.engine().CreateObject("panel");
    panel.transform().SetLocalPosition({1, 1, 5});
    panel.transform().SetLocalScale({2, 2, 1});
    // Without a pivot argument the rectangle is centred on the position. Scaled by 2, the 4 by 2
    // rectangle is 8 by 4 in the world, so around (1, 1) it spans x from -3 to 5 and y from -1 to
    // 3.
    panel.transform().SetRect({4, 2});
    const auto corners = panel.transform().GetWorldCorners();
    ExpectNear(corners[0], {-3, -1, 5});
    ExpectNear(corners[1], {-3, 3, 5});
    ExpectNear(corners[2], {5, 3, 5});
    ExpectNear(corners[3], {5, -1, 5});
    // A pivot at the bottom-left corner puts the rectangle above and right of the position.
    panel.transform().SetRect({4, 2}, {0, 0});
    // With the pivot in the corner the same 8 by 4 area starts at the position itself and ends at
    // (1 + 8, 1 + 4) = (9, 5).
    ExpectNear(panel.transform().GetWorldCorners()[0], {1, 1, 5});
    ExpectNear(panel.transform().GetWorldCorners()[2], {9, 5, 5});
}

}  // namespace
