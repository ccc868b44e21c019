/*
 * Pins down the results of the vector, float, colour, quaternion, bounds and rectangle helpers
 * with small worked numbers, chosen largely at ties and limits. VectorExtensions and
 * Vector2Extensions overlap but do not agree everywhere, for example in the order of neighbours,
 * so one cannot simply replace the other. Apart from the rectangle test, which builds objects and
 * a camera in a harness engine, the tests are plain calls without shared state.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "lib/engine/bounds_extensions.h"
#include "lib/engine/color_extensions.h"
#include "lib/engine/float_extensions.h"
#include "lib/engine/quaternion_extension.h"
#include "lib/engine/rect_transform_extensions.h"
#include "lib/engine/vector_extensions.h"
#include "lib/rect_transform_extensions.h"
#include "lib/vector2_extensions.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/testing/harness.h"

namespace {

using kiv::engine::FloatExtensions;
using kiv::engine::VectorExtensions;
using vorra::engine::Vector2;
using vorra::engine::Vector3;

// Walks the sequence from its start and copies x and y, so that lazily produced points can be
// compared as a list. It takes the sequence by const reference, which lets a test walk the same
// object twice.
template <class Sequence>
std::vector<Vector2> Points(const Sequence& sequence) {
    std::vector<Vector2> points;
    for (const auto& p : sequence) {
        points.push_back({p.x, p.y});
    }
    return points;
}

TEST(VectorExtensions, NeighboursWalkClockwiseFromTheLeftAndRestartEachTime) {
    // The flag adds the diagonals: false gives four neighbours, true gives eight.
    const auto straight = VectorExtensions::Neighbours(Vector2(0, 0), false);
    const std::vector<Vector2> four{{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    EXPECT_EQ(Points(straight), four);
    EXPECT_EQ(Points(straight), four);  // a second walk gives the same
    EXPECT_EQ(Points(VectorExtensions::Neighbours(Vector2(0, 0), true)),
              (std::vector<Vector2>{
                  {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}}));
    // Neighbours of a Vector3 lie in its own plane, so z stays 7.
    for (const Vector3 p : VectorExtensions::Neighbours(Vector3(5, 5, 7), true)) {
        EXPECT_EQ(p.z, 7);
    }
    // This variant goes left, right, down, up instead of clockwise; callers that depend on the
    // order must not mix the two.
    const auto direct = Vector2Extensions::Neighbours({0, 0});
    EXPECT_EQ(std::vector<Vector2>(direct.begin(), direct.end()),
              (std::vector<Vector2>{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}));
}

TEST(VectorExtensions, RoundingComparisonsAndDistances) {
    // On a tie, here 3 against 3 in size, x wins and y becomes 0. In the next case y is longer and
    // keeps its sign.
    EXPECT_EQ(VectorExtensions::RoundToLongestAxe({3, -3}), Vector2(3, 0));
    EXPECT_EQ(VectorExtensions::RoundToLongestAxe({1, -2}), Vector2(0, -2));
    // The points are exactly 1 apart: IsInRange includes its limit, Approximately does not.
    EXPECT_TRUE(VectorExtensions::IsInRange({0, 0}, {1, 0}, 1));
    EXPECT_FALSE(VectorExtensions::Approximately({0, 0}, {1, 0}, 1));
    // Each component is judged alone: 0.05 is within 0.1 and becomes 0, while 2 stays.
    EXPECT_EQ(VectorExtensions::ApproxToZero({0.05f, 2}, 0.1f), Vector2(0, 2));
    // Halves round to the even neighbour, so 2.5 gives 2. The next line shows the same with 3.5 to
    // 4 and -2.5 to -2.
    EXPECT_TRUE(VectorExtensions::EqualsRoundToInt({2.5f, 0}, {2, 0}));
    EXPECT_EQ(Vector2Extensions::RoundToInt(Vector3(2.5f, 3.5f, -2.5f)), Vector3(2, 4, -2));
    // Only x and y count, 1 + 1 = 2; the 5 along z is left out.
    EXPECT_EQ(VectorExtensions::ManhattenDistance(Vector3(0, 0, 0), Vector3(1, 1, 5)), 2);
    EXPECT_TRUE(Vector2Extensions::EqualsWithPrecision({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1));
    // A difference equal to the precision already fails, and z counts here.
    EXPECT_FALSE(Vector2Extensions::EqualsWithPrecision({0, 0, 0}, {0, 0, 1}, 1));
    // x and y come from the second vector, z stays that of the first.
    EXPECT_EQ(Vector2Extensions::TakeXYOnly({1, 2, 3}, {4, 5, 6}), Vector3(4, 5, 3));
    EXPECT_EQ(VectorExtensions::SetZ(Vector2(1, 2), 3), Vector3(1, 2, 3));
    EXPECT_EQ(Vector2Extensions::addX({1, 2, 3}, 2), Vector3(3, 2, 3));
}

TEST(VectorExtensions, SerializedFormsRoundTripAndShortArraysFail) {
    EXPECT_EQ(VectorExtensions::DeserializeVector3(VectorExtensions::Serialize(Vector3(1, 2, 3))),
              Vector3(1, 2, 3));
    EXPECT_EQ(VectorExtensions::DeserializeVector2(VectorExtensions::Serialize(Vector2(4, 5))),
              Vector2(4, 5));
    // Its squares add up to 0.95, so it is not a unit quaternion; the round trip must give back
    // the components as they were.
    const vorra::engine::Quaternion q(0.1f, 0.2f, 0.3f, 0.9f);
    EXPECT_EQ(kiv::engine::QuaternionExtension::Deserialize(
                  kiv::engine::QuaternionExtension::Serialize(q)),
              q);
    // Two floats are too few for a vector of three or a quaternion of four. Short input must throw
    // rather than yield a partly filled value.
    const std::vector<float> two{1, 2};
    EXPECT_THROW(VectorExtensions::DeserializeVector3(two), std::out_of_range);
    EXPECT_THROW(VectorExtensions::DeserializeVector2(std::vector<float>{1}), std::out_of_range);
    EXPECT_THROW(kiv::engine::QuaternionExtension::Deserialize(two), std::out_of_range);
}

TEST(FloatExtensions, CompareAndSetAndTolerances) {
    float x = 1;
    EXPECT_TRUE(FloatExtensions::CompareAndSet(1, x));
    EXPECT_EQ(x, 1);
    x = 2;
    // The result tells whether x already had the value, and x holds it afterwards either way: 2
    // differs from 1, so the answer is false and x becomes 1.
    EXPECT_FALSE(FloatExtensions::CompareAndSet(1, x));
    EXPECT_EQ(x, 1);
    // At a distance equal to the tolerance, EqualsWithPrecision says no and Approx says yes.
    EXPECT_FALSE(FloatExtensions::EqualsWithPrecision(0, 1, 1));
    EXPECT_TRUE(FloatExtensions::Approx(0, 1, 1));
    EXPECT_EQ(kiv::engine::ColorExtensions::setAlpha({0.1f, 0.2f, 0.3f, 1}, 0.7f).a, 0.7f);
}

TEST(BoundsExtensions, VerticesOutlineTheNearFace) {
    // Centre and full size, so the corners lie 1, 2 and 3 away from the centre along x, y and z.
    const vorra::engine::Bounds box({0, 0, 0}, {2, 4, 6});
    const auto v = kiv::engine::BoundsExtensions::GetVertices(box);
    EXPECT_EQ(v[0], Vector3(-1, -2, -3));
    EXPECT_EQ(v[1], Vector3(1, -2, -3));
    EXPECT_EQ(v[2], Vector3(1, 2, -3));
    EXPECT_EQ(v[3], Vector3(-1, 2, -3));
    // The fifth point repeats the first, which closes the outline when the points are joined in
    // order.
    EXPECT_EQ(v[4], Vector3(-1, -2, -3));
}

TEST(RectTransformExtensions, MeasureAndPlaceOnRectangles) {
    vorra::engine::testing::Harness harness;
    auto& engine = harness.engine();
    auto& pile = engine.CreateObject("pile");
    pile.transform().SetLocalPosition({2, 1, 4});
    pile.transform().SetLocalScale({2, 2, 1});
    pile.transform().SetRect({3, 2});
    // The rectangle of 3 by 2 times the scale of 2 gives 6 by 4.
    EXPECT_EQ(RectTransformExtensions::WorldSize(pile.transform()), Vector2(6, 4));

    auto& card = engine.CreateObject("card");
    card.AddComponent<vorra::engine::SpriteRenderer>().sprite =
        vorra::engine::Sprite::Create("card", {2, 3});
    RectTransformExtensions::PositionAndScaleToMatch(pile.transform(), card.transform());
    // The card takes the pile's x and y but sits one unit lower in z, 4 - 1 = 3.
    EXPECT_EQ(card.transform().position(), Vector3(2, 1, 3));
    // min(6 / 2, 4 / 3)
    EXPECT_FLOAT_EQ(card.transform().localScale().x, 4.0f / 3);
    // The fitting scale applies within the plane; z keeps its scale of 1.
    EXPECT_EQ(card.transform().localScale().z, 1);

    auto& cameraObject = engine.CreateObject("camera");
    auto& camera = cameraObject.AddComponent<vorra::engine::Camera>();  // 72 pixels per unit
    auto& widget = engine.CreateObject("widget");
    widget.transform().SetLocalPosition({640, 360, 10});
    widget.transform().SetRect({144, 72});
    const auto rect =
        kiv::engine::RectTransformExtensions::RectInWorldCoordinates(widget.transform(), camera);
    // The widget's 144 by 72 pixels become 2 by 1 units. A left edge at -1 and a top edge at 0.5
    // put its centre on the world origin, so pixel (640, 360) maps to (0, 0).
    EXPECT_FLOAT_EQ(rect.xMin(), -1);
    EXPECT_FLOAT_EQ(rect.yMax(), 0.5f);
    EXPECT_FLOAT_EQ(rect.width, 2);
}

}  // namespace
