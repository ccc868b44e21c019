#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/engine/routine.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/time.h"

namespace {

using namespace vorra::engine;
using vorra::engine::testing::Harness;

// Records each frame's unscaled delta; can make one frame slow.
struct FrameProbe final : Component {
    VirtualClock* clock = nullptr;
    int slowFrame = -1;
    double slowBy = 0;
    std::vector<float> deltas;
    void Update() override {
        deltas.push_back(Time::unscaledDeltaTime());
        if (static_cast<int>(deltas.size()) == slowFrame) {
            clock->Advance(slowBy);
        }
    }
};

TEST(MainLoop, SleepsToTheTargetFrameRate) {
    for (const int rate : {30, 60}) {
        SCOPED_TRACE(rate);
        Harness harness;
        harness.engine().SetTargetFrameRate(rate);
        auto& probe = harness.engine().CreateObject("probe").AddComponent<FrameProbe>();
        harness.Frames(rate);
        EXPECT_NEAR(harness.clock().Now(), 1.0, 1e-6);
        for (const double sleep : harness.clock().sleeps()) {
            EXPECT_NEAR(sleep, 1.0 / rate, 1e-9);
        }
        for (const float delta : probe.deltas) {
            EXPECT_NEAR(delta, 1.0f / static_cast<float>(rate), 1e-5f);
        }
    }
}

TEST(MainLoop, ALagIsNeverMadeUpWithExtraFrames) {
    Harness harness;
    harness.engine().SetTargetFrameRate(30);
    auto& probe = harness.engine().CreateObject("probe").AddComponent<FrameProbe>();
    probe.clock = &harness.clock();
    probe.slowFrame = 5;
    probe.slowBy = 2.0;  // frame 5 takes two seconds
    harness.Frames(10);
    const auto& sleeps = harness.clock().sleeps();
    ASSERT_EQ(sleeps.size(), 10u);
    // Only the late frame goes without sleep; the schedule starts again from there.
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 0.0), 1);
    EXPECT_EQ(sleeps[4], 0.0);
    // The frame after the lag sees it as at most maximumDeltaTime, the rest as normal frames.
    EXPECT_FLOAT_EQ(probe.deltas[5], harness.engine().time().maximumDeltaTime);
    for (size_t i = 6; i < probe.deltas.size(); ++i) {
        EXPECT_NEAR(probe.deltas[i], 1.0f / 30, 1e-5f);
    }
    // Nine sleeps of a frame each, plus the lag itself.
    EXPECT_NEAR(harness.clock().Now(), 2.0 + 9.0 / 30, 1e-6);
}

// Waits two seconds of game time and notes when it resumed.
struct TwoSecondWait final : Component {
    double resumedAt = -1;
    void Start() override { StartCoroutine(Wait()); }
    Routine Wait() {
        co_await WaitForSeconds(2.0f);
        resumedAt = Time::timeAsDouble();
    }
};

TEST(MainLoop, AnEndlessLoopRestsWhileNothingChangesAndWakesForItsRoutines) {
    Harness harness;
    harness.engine().SetTargetFrameRate(30);
    auto& probe = harness.engine().CreateObject("probe").AddComponent<FrameProbe>();
    auto& wait = harness.engine().CreateObject("wait").AddComponent<TwoSecondWait>();
    const double start = harness.clock().Now();
    harness.engine().Run(-1, [&] { return harness.clock().Now() - start >= 6.0; });

    // Half a second of frames, then a few a second while the picture stays the same.
    EXPECT_LT(probe.deltas.size(), 6u * 30 / 3);
    EXPECT_GE(probe.deltas.size(), static_cast<size_t>(Engine::REST_AFTER_FRAMES));
    for (const double sleep : harness.clock().sleeps()) {
        EXPECT_LE(sleep, Engine::MAX_REST_SECONDS + 1e-9);
    }
    // The routine's time is a time to wake: it resumes no later than a frame after it.
    EXPECT_GE(wait.resumedAt, 2.0);
    EXPECT_LE(wait.resumedAt, 2.0 + 1.0 / 30 + 1e-6);

    // A bounded run never rests.
    const size_t before = harness.clock().sleeps().size();
    harness.Frames(30);
    ASSERT_EQ(harness.clock().sleeps().size(), before + 30);
    EXPECT_NEAR(harness.clock().sleeps().back(), 1.0 / 30, 1e-9);
}

TEST(MainLoop, ARateChangeTakesEffectFromTheNextFrame) {
    Harness harness;
    harness.engine().SetTargetFrameRate(60);
    harness.Frames(1);
    harness.engine().SetTargetFrameRate(30);
    harness.Frames(3);
    const auto& sleeps = harness.clock().sleeps();
    ASSERT_EQ(sleeps.size(), 4u);
    EXPECT_NEAR(sleeps[0], 1.0 / 60, 1e-9);
    EXPECT_NEAR(sleeps[3], 1.0 / 30, 1e-9);
}

TEST(MainLoop, QuitEndsTheLoopAfterTheFrame) {
    struct Quitter final : Component {
        void Update() override {
            if (Time::frameCount() == 3) {
                engine().Quit();
            }
        }
    };
    Harness harness;
    harness.engine().CreateObject("q").AddComponent<Quitter>();
    EXPECT_EQ(harness.engine().Run(100), 3);
}

}  // namespace
