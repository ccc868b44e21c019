#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/testing/harness.h"

namespace {

using namespace vorra::engine;
using vorra::engine::testing::Harness;

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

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
        card.transform().SetPosition({1, 2, -1});
        card.transform().SetLocalScale({0.5f, 0.5f, 1});
        ExpectNear(card.transform().localPosition(), {-4.5f, -1.5f, -1});
        card.transform().SetParent(&pile.transform(), c.worldPositionStays);
        ExpectNear(card.transform().position(), c.world);
        ExpectNear(card.transform().localPosition(), c.local);
        ExpectNear(card.transform().lossyScale(), c.scale);
        EXPECT_EQ(card.transform().parent(), &pile.transform());
        engine.Destroy(card);
        harness.Frames(1);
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
    row.transform().SetParent(r.Find("d"));
    EXPECT_EQ(row.transform().parent(), nullptr);
}

TEST(Transform, WorldCornersRunFromBottomLeftClockwise) {
    Harness harness;
    GameObject& panel = harness.engine().CreateObject("panel");
    panel.transform().SetLocalPosition({1, 1, 5});
    panel.transform().SetLocalScale({2, 2, 1});
    panel.transform().SetRect({4, 2});
    const auto corners = panel.transform().GetWorldCorners();
    ExpectNear(corners[0], {-3, -1, 5});
    ExpectNear(corners[1], {-3, 3, 5});
    ExpectNear(corners[2], {5, 3, 5});
    ExpectNear(corners[3], {5, -1, 5});
    // A pivot at the bottom-left corner puts the rectangle above and right of the position.
    panel.transform().SetRect({4, 2}, {0, 0});
    ExpectNear(panel.transform().GetWorldCorners()[0], {1, 1, 5});
    ExpectNear(panel.transform().GetWorldCorners()[2], {9, 5, 5});
}

}  // namespace
