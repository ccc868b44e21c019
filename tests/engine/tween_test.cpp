/*
 * Runs tween routines on a harness clock and checks the values they write, the moment they end and
 * the high frame rate requests they hold. The fixture starts the tweens from a component on one
 * object while they change a card that is another object, so the owner and the target can be
 * stopped or destroyed separately. A running tween is expected to hold one request, and the count
 * must be back at zero however the tween ends: by finishing, by being stopped or by losing its
 * target. A last test samples the ease curves directly, without an engine.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/text.h"
#include "platform/engine/time.h"
#include "platform/engine/tween.h"

namespace {

using namespace vorra::engine;
using vorra::engine::testing::Harness;

// An empty component that exists to own coroutines. It sits on its own object, so destroying the
// card does not take the owner of the routines with it.
class Holder final : public Component {};

class TweenTest : public ::testing::Test {
  protected:
    TweenTest()
        : card(harness.engine().CreateObject("card")),
          owner(harness.engine().CreateObject("owner").AddComponent<Holder>()) {
        harness.Frames(1);
    }
    // Reads the engine's counter anew on each call, so a test can compare it before and after a
    // tween without running a frame in between.
    int Requests() { return harness.engine().time().highFrameRateRequests; }

    // Must stay the first member: the card and the owner are references into its engine, and
    // members are initialised in the order of declaration.
    Harness harness;
    GameObject& card;
    Holder& owner;
};

TEST_F(TweenTest, PositionFollowsTheEaseAndEndsExactlyOnTarget) {
    card.transform().SetPosition({0.1f, 0.2f, 0.3f});
    const Vector3 target{4.7f, -2.3f, 0.9f};
    const RoutineHandle handle =
        owner.StartCoroutine(TweenPosition(card.transform(), target, 0.5f, Ease::Linear));
    // No frame has run since the start, so the request must be made as soon as the coroutine
    // starts and not at its first update.
    EXPECT_EQ(Requests(), 1);
    const double start = harness.engine().time().time;
    float lastX = card.transform().position().x;
    while (handle.IsRunning()) {
        harness.Frames(1);
        const float x = card.transform().position().x;
        EXPECT_GE(x, lastX);
        lastX = x;
        const double elapsed = harness.engine().time().time - start;
        // In the frame that ends the tween, elapsed may already be past 0.5 and the line would
        // overshoot the target, so the formula is checked while the tween runs. Halfway, at 0.25
        // s, it gives 0.1 + 4.6 * 0.5 = 2.4.
        if (handle.IsRunning()) {
            EXPECT_NEAR(x, 0.1f + 4.6f * static_cast<float>(elapsed / 0.5), 1e-3f);
        }
        // Keeps the loop finite: a tween that never ended would otherwise hang the test instead of
        // failing it.
        ASSERT_LT(elapsed, 1.0) << "the tween did not end";
    }
    // Exact comparison on purpose. The last step has to assign the target itself, since
    // interpolating to these values could leave a rounding error.
    EXPECT_EQ(card.transform().position(), target);
    EXPECT_EQ(Requests(), 0);
}

TEST_F(TweenTest, EveryKindEndsOnItsTarget) {
    auto& sprite = card.AddComponent<SpriteRenderer>();
    auto& text = card.AddComponent<Text>("7");
    sprite.color = Color(0.1f, 0.2f, 0.3f, 0.9f);
    text.color = Color(0.3f, 0.3f, 0.3f, 0.3f);
    struct Case {
        const char* name;
        // A function rather than a ready Routine, so the tween is created when its case runs and
        // not while the table is being built. The cases share one card and start from the values
        // the earlier ones left.
        std::function<Routine()> start;
        std::function<bool()> onTarget;
    };
    Transform& t = card.transform();
    const Case cases[] = {
        {"local position",
         [&] {
             return TweenLocalPosition(t, {1.3f, 2.9f, 0}, 0.3f);
         },
         [&] { return t.localPosition() == Vector3(1.3f, 2.9f, 0); }},
        {"scale",
         [&] {
             // OutBack goes beyond the target before it returns, so this case also shows that the
             // overshoot does not survive the end.
             return TweenScale(t, {0.7f, 1.9f, 1}, 0.3f, Ease::OutBack);
         },
         [&] { return t.localScale() == Vector3(0.7f, 1.9f, 1); }},
        {"sprite alpha", [&] { return TweenAlpha(sprite, 0.37f, 0.3f); },
         [&] { return sprite.color.a == 0.37f && sprite.color.r == 0.1f; }},
        {"text alpha", [&] { return TweenAlpha(text, 0.91f, 0.3f, Ease::InOutSine); },
         [&] { return text.color.a == 0.91f; }},
        {"sprite colour", [&] { return TweenColor(sprite, Color(0.9f, 0.7f, 0.1f, 0.3f), 0.3f); },
         [&] { return sprite.color == Color(0.9f, 0.7f, 0.1f, 0.3f); }},
        {"text colour", [&] { return TweenColor(text, Color(0.7f, 0.1f, 0.9f), 0.3f); },
         [&] { return text.color == Color(0.7f, 0.1f, 0.9f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RoutineHandle handle = owner.StartCoroutine(c.start());
        harness.Frames(2);
        EXPECT_TRUE(handle.IsRunning());
        // Guards against a tween that jumps to its target at once; the final check alone would
        // accept that.
        EXPECT_FALSE(c.onTarget());
        EXPECT_EQ(Requests(), 1);
        harness.Seconds(0.35);
        EXPECT_FALSE(handle.IsRunning());
        EXPECT_TRUE(c.onTarget());
        EXPECT_EQ(Requests(), 0);
    }
}

TEST_F(TweenTest, StoppingTheRoutinesLeavesTheValueWhereItIsAndReleasesTheRate) {
    owner.StartCoroutine(TweenPosition(card.transform(), {10, 0, 0}, 1.0f));
    owner.StartCoroutine(TweenScale(card.transform(), {3, 3, 3}, 1.0f));
    harness.Frames(5);
    EXPECT_EQ(Requests(), 2);
    owner.StopAllCoroutines();
    // Checked before another frame runs: stopping has to release both requests immediately.
    EXPECT_EQ(Requests(), 0);
    const Vector3 stoppedAt = card.transform().position();
    EXPECT_GT(stoppedAt.x, 0);
    EXPECT_LT(stoppedAt.x, 10);
    // Longer than the 1 s the tweens would have needed, so a routine that was still alive would
    // have moved the card by now.
    harness.Seconds(1.5);
    EXPECT_EQ(card.transform().position(), stoppedAt);
}

TEST_F(TweenTest, ScaledTweensStandStillAtTimeScaleZeroAndUnscaledOnesGoOn) {
    GameObject& other = harness.engine().CreateObject("other");
    Time::SetTimeScale(0);
    owner.StartCoroutine(TweenPosition(card.transform(), {2, 0, 0}, 0.25f));
    owner.StartCoroutine(
        TweenPosition(other.transform(), {2, 0, 0}, 0.25f, Ease::OutCubic, TweenTime::Unscaled));
    harness.Seconds(0.5);
    EXPECT_EQ(card.transform().position(), Vector3::zero());
    EXPECT_EQ(other.transform().position(), Vector3(2, 0, 0));
    // The scaled tween is still pending at time scale zero and keeps its request; the unscaled one
    // has finished and given its own back.
    EXPECT_EQ(Requests(), 1);
    Time::SetTimeScale(1);
    harness.Seconds(0.3);
    EXPECT_EQ(card.transform().position(), Vector3(2, 0, 0));
    EXPECT_EQ(Requests(), 0);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedEndsByItself) {
    auto& sprite = card.AddComponent<SpriteRenderer>();
    const RoutineHandle move = owner.StartCoroutine(TweenPosition(card.transform(), {5, 0, 0}, 1));
    const RoutineHandle fade = owner.StartCoroutine(TweenAlpha(sprite, 0, 1));
    harness.Frames(3);
    // Six frames in all are far less than the 1 s duration, so the routines end because of the
    // lost target and not because their time is up. One of them holds a transform, the other a
    // component.
    harness.engine().Destroy(card);
    harness.Frames(3);
    EXPECT_FALSE(move.IsRunning());
    EXPECT_FALSE(fade.IsRunning());
    EXPECT_EQ(Requests(), 0);
}

TEST_F(TweenTest, ZeroDurationSetsTheTargetAtOnce) {
    owner.StartCoroutine(TweenScale(card.transform(), {2, 2, 2}, 0));
    // Read without running a frame: with a duration of 0 the value is set during the start and no
    // request remains.
    EXPECT_EQ(card.transform().localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(Requests(), 0);
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (const Ease ease :
         {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
          Ease::InOutCubic, Ease::OutBack, Ease::InOutSine}) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_NEAR(Evaluate(ease, 0), 0, 1e-6f);
        EXPECT_NEAR(Evaluate(ease, 1), 1, 1e-6f);
        float previous = 0;
        float highest = 0;
        for (int i = 1; i <= 100; ++i) {
            const float value = Evaluate(ease, static_cast<float>(i) / 100);
            // OutBack is left out because it comes back down after its overshoot. The other curves
            // may not fall by more than rounding.
            if (ease != Ease::OutBack) {
                EXPECT_GE(value, previous - 1e-6f);
            }
            previous = value;
            highest = std::max(highest, value);
        }
        // Works in both directions: OutBack must rise above 1 somewhere, and the other eases must
        // not do so at any of the 100 samples.
        EXPECT_EQ(highest > 1.0f, ease == Ease::OutBack);
    }
}

}  // namespace
