#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/time.h"
#include "screens/dialogs/transform_scaler.h"

namespace {

using namespace vorra::engine;
using kiv::engine::TransformScaler;
using vorra::engine::testing::Harness;

constexpr float EPS = 1e-4f;

class TransformScalerTest : public ::testing::Test {
  protected:
    TransformScalerTest() {
        panel = &harness.engine().CreateObject("Panel");
        panel->transform().SetLocalScale({0, 0, 3});
        scaler = &panel->AddComponent<TransformScaler>();
    }

    Vector3 scale() const { return panel->transform().localScale(); }
    double now() { return harness.engine().time().time; }

    Harness harness;
    GameObject* panel = nullptr;
    TransformScaler* scaler = nullptr;
};

TEST_F(TransformScalerTest, ScalesLinearlyInGameTimeFromFractionZeroToTheExactTarget) {
    harness.Frames(1);
    scaler->ScaleTo({2, 4, 1}, 1);
    // The first step runs at once, at fraction 0.
    EXPECT_FLOAT_EQ(scale().x, 0);
    EXPECT_FLOAT_EQ(scale().z, 3);
    const double start = now();
    for (int i = 0; i < 20; ++i) {
        harness.Frames(1);
        const auto fraction = static_cast<float>(now() - start);
        if (fraction >= 1) {
            break;
        }
        SCOPED_TRACE(fraction);
        EXPECT_NEAR(scale().x, 2 * fraction, EPS);
        EXPECT_NEAR(scale().y, 4 * fraction, EPS);
        EXPECT_NEAR(scale().z, 3 - 2 * fraction, EPS);
    }
    harness.Seconds(1);
    EXPECT_EQ(scale(), (Vector3{2, 4, 1}));
    EXPECT_FALSE(scaler->IsScaling());
}

TEST_F(TransformScalerTest, FollowsTheGameClockWhenItRunsSlower) {
    harness.Frames(1);
    Time::SetTimeScale(0.5f);
    scaler->ScaleTo({1, 1, 3}, 0.5f);
    harness.Seconds(0.6);
    // Half a second of real time is a quarter of game time: half way.
    EXPECT_GT(scale().x, 0.4f);
    EXPECT_LT(scale().x, 0.75f);
    harness.Seconds(0.6);
    EXPECT_FLOAT_EQ(scale().x, 1);
    Time::SetTimeScale(1);
}

TEST_F(TransformScalerTest, ADurationOfZeroSetsTheTargetAtOnce) {
    for (const float duration : {0.0f, -1.0f}) {
        SCOPED_TRACE(duration);
        scaler->ScaleTo({0.5f, 0.25f, 2}, duration);
        EXPECT_EQ(scale(), (Vector3{0.5f, 0.25f, 2}));
        EXPECT_FALSE(scaler->IsScaling());
        panel->transform().SetLocalScale({0, 0, 3});
    }
}

TEST_F(TransformScalerTest, MinimizeDuringMaximizeShrinksFromWhereItIsOverTheFullDuration) {
    scaler->maximizeDuation = 1;
    scaler->minimizeDuation = 0.25f;
    harness.Frames(1);
    scaler->Maximize();
    harness.Seconds(0.5);
    const float reached = scale().x;
    ASSERT_GT(reached, 0.3f);
    ASSERT_LT(reached, 0.7f);
    scaler->Minimize();
    // The shrink starts where the growth stopped, and the growth does not go on.
    EXPECT_FLOAT_EQ(scale().x, reached);
    const double start = now();
    harness.Frames(1);
    EXPECT_NEAR(scale().x, reached * (1 - static_cast<float>(now() - start) / 0.25f), EPS);
    harness.Seconds(0.15);
    EXPECT_GT(scale().x, 0);
    harness.Seconds(0.15);
    EXPECT_EQ(scale(), (Vector3{0, 0, 3}));
    // The growth was stopped, not merely outrun: it does not come back.
    harness.Seconds(0.6);
    EXPECT_EQ(scale(), (Vector3{0, 0, 3}));
}

TEST_F(TransformScalerTest, TheFlagStartsTheMatchingAnimationOnceItChanges) {
    // On the first frame the panel keeps the scale the scene gave it, whatever the flag.
    panel->transform().SetLocalScale({0.3f, 0.3f, 1});
    scaler->maximize = true;
    harness.Frames(2);
    EXPECT_FALSE(scaler->IsScaling());
    EXPECT_FLOAT_EQ(scale().x, 0.3f);
    ASSERT_TRUE(scaler->state().has_value());
    EXPECT_TRUE(scaler->state()->state());

    scaler->maximize = false;
    harness.Frames(1);
    EXPECT_TRUE(scaler->IsScaling());
    harness.Seconds(0.5);
    EXPECT_FLOAT_EQ(scale().x, 0);

    scaler->maximize = true;
    harness.Frames(1);
    EXPECT_TRUE(scaler->IsScaling());
    harness.Seconds(0.5);
    EXPECT_FLOAT_EQ(scale().x, 1);
    // Left true, nothing more is started.
    panel->transform().SetLocalScale({0.6f, 0.6f, 1});
    harness.Seconds(0.5);
    EXPECT_FALSE(scaler->IsScaling());
    EXPECT_FLOAT_EQ(scale().x, 0.6f);
}

TEST_F(TransformScalerTest, CallsFromCodeLeaveTheFlagAlone) {
    harness.Frames(1);
    scaler->Maximize();
    harness.Seconds(0.5);
    EXPECT_FALSE(scaler->maximize);
    // The flag did not change, so the next frames do not shrink the panel again.
    EXPECT_FLOAT_EQ(scale().x, 1);
    EXPECT_FLOAT_EQ(scale().z, 3);
}

}  // namespace
