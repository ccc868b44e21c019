/*
 * Checks when routines on a component start, wait, nest, stop and fail, with a harness that steps
 * the engine frame by frame. Routine bodies append to a list of steps, so a test can compare both
 * the order of resumptions and the frames they fell in. Starting a routine runs it at once up to
 * its first wait; the harness then advances frames or seconds to carry it further. Where routines
 * are stopped, the scheduler's count must also fall to zero, so they are dropped and not merely
 * skipped.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/routine_scheduler.h"
#include "platform/core/log.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/time.h"

namespace {

using namespace vorra::engine;
using vorra::engine::testing::Harness;

// A component whose routines write what they reach into a shared log.
class Recorder final : public Component {
  public:
    std::vector<std::string> steps;

    // The frame number follows the six characters of "after ", which SecondsAreScaledGameTime cuts
    // off with substr(6); changing the wording breaks that parse.
    Routine WaitSeconds(float seconds) {
        steps.push_back("begin");
        co_await WaitForSeconds{seconds};
        steps.push_back("after " + std::to_string(Time::frameCount()));
    }
    // Logs before each wait: Frames(3) started in frame 1 writes "frame 1" at once, then "frame 2"
    // and "frame 3", and "done" in frame 4.
    Routine Frames(int count) {
        for (int i = 0; i < count; ++i) {
            steps.push_back("frame " + std::to_string(Time::frameCount()));
            co_await NextFrame{};
        }
        steps.push_back("done");
    }
    Routine Inner() {
        steps.push_back("inner start");
        co_await NextFrame{};
        steps.push_back("inner end");
    }
    Routine Outer() {
        steps.push_back("outer start");
        co_await Inner();
        steps.push_back("outer end");
    }
    Routine Failing() {
        co_await NextFrame{};
        throw std::runtime_error("broken step");
    }
    // Asks for the stop while its own body is still running, so the body goes on to the next
    // co_await and must stay suspended there.
    Routine StopsItself() {
        steps.push_back("before stop");
        StopAllCoroutines();
        co_await NextFrame{};
        steps.push_back("never");
    }
};

class RoutineTest : public ::testing::Test {
  public:
    RoutineTest() : object(harness.engine().CreateObject("recorder")) {
        recorder = &object.AddComponent<Recorder>();
    }
    // Declared before object because members are built in declaration order and object is bound to
    // something the harness's engine creates.
    Harness harness;
    GameObject& object;
    Recorder* recorder;
};

TEST_F(RoutineTest, StartingRunsToTheFirstWaitAndFramesResumeOncePerFrame) {
    harness.Frames(1);  // frame 1
    recorder->StartCoroutine(recorder->Frames(3));
    EXPECT_EQ(recorder->steps, std::vector<std::string>{"frame 1"});
    harness.Frames(3);
    // The extra parentheses keep the macro from splitting the braced list at its commas; a list of
    // one entry needs none.
    EXPECT_EQ(recorder->steps, (std::vector<std::string>{"frame 1", "frame 2", "frame 3", "done"}));
}

TEST_F(RoutineTest, SecondsAreScaledGameTime) {
    struct Case {
        float timeScale;
        float seconds;
        int framesBeforeResume;  // at 60 frames per second
    };
    // At scale 2 a frame of 1/60 s moves game time by 2/60 s, so 0.5 s takes 15 frames; at scale
    // 0.5 a wait of 0.25 s takes 30.
    const std::vector<Case> cases = {{1, 0.5f, 30}, {2, 0.5f, 15}, {0.5f, 0.25f, 30}, {1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.timeScale) + " x " + std::to_string(c.seconds));
        Harness h;
        h.engine().SetTargetFrameRate(60);
        auto& r = h.engine().CreateObject("r").AddComponent<Recorder>();
        h.Frames(1);
        Time::SetTimeScale(c.timeScale);
        r.StartCoroutine(r.WaitSeconds(c.seconds));
        const int start = Time::frameCount();
        h.FramesUntil([&] { return r.steps.size() == 2; }, 200);
        // Stops the case before steps[1] is read if the routine did not resume within the 200
        // frames.
        ASSERT_EQ(r.steps.size(), 2u);
        // Resumed in the first frame whose game time reached the deadline (one frame of slack
        // for floating-point sums of 1/60).
        const int resumed = std::stoi(r.steps[1].substr(6));
        EXPECT_NEAR(resumed - start, c.framesBeforeResume, 1);
    }
}

TEST_F(RoutineTest, TimeScaleZeroHoldsTimedWaitsButNotFrameWaits) {
    harness.Frames(1);
    Time::SetTimeScale(0);
    recorder->StartCoroutine(recorder->WaitSeconds(0.1f));
    recorder->StartCoroutine(recorder->Frames(1));
    harness.Frames(30);
    EXPECT_EQ(recorder->steps, (std::vector<std::string>{"begin", "frame 1", "done"}));
    Time::SetTimeScale(1);
    harness.Seconds(0.2);
    // Only the size is compared, since the fourth entry carries the frame number in which the
    // timed wait ended.
    EXPECT_EQ(recorder->steps.size(), 4u);
}

TEST_F(RoutineTest, NestedRoutineRunsAsAStepOfItsCaller) {
    recorder->StartCoroutine(recorder->Outer());
    EXPECT_EQ(recorder->steps, (std::vector<std::string>{"outer start", "inner start"}));
    // One frame finishes both routines: the caller goes on in the same frame in which Inner ends.
    harness.Frames(1);
    EXPECT_EQ(recorder->steps,
              (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

TEST(Routines, StoppedRoutinesNeverResume) {
    struct Case {
        const char* name;
        std::function<void(Engine&, Recorder&, const RoutineHandle&)> stop;
    };
    const std::vector<Case> cases = {
        {"stop all", [](Engine&, Recorder& r, const RoutineHandle&) { r.StopAllCoroutines(); }},
        {"stop one", [](Engine&, Recorder& r, const RoutineHandle& h) { r.StopCoroutine(h); }},
        {"object deactivated",
         [](Engine&, Recorder& r, const RoutineHandle&) { r.gameObject().SetActive(false); }},
        {"component destroyed", [](Engine& e, Recorder& r, const RoutineHandle&) { e.Destroy(r); }},
        {"object destroyed",
         [](Engine& e, Recorder& r, const RoutineHandle&) { e.Destroy(r.gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness;
        Recorder& recorder = harness.engine().CreateObject("r").AddComponent<Recorder>();
        // Turns false once the component is destroyed, so the steps are read only in the cases
        // where the recorder survives.
        const Ref<Recorder> alive = &recorder;
        const RoutineHandle handle = recorder.StartCoroutine(recorder.Frames(5));
        EXPECT_TRUE(handle.IsRunning());
        c.stop(harness.engine(), recorder, handle);
        harness.Frames(3);
        EXPECT_FALSE(handle.IsRunning());
        if (alive) {
            // The single step was logged by the start itself; a resumption during the three frames
            // would have added more.
            EXPECT_EQ(alive->steps.size(), 1u);
        }
        EXPECT_EQ(harness.engine().routines().Count(), 0u);
    }
}

TEST_F(RoutineTest, RoutineMayStopItself) {
    recorder->StartCoroutine(recorder->StopsItself());
    harness.Frames(2);
    EXPECT_EQ(recorder->steps, std::vector<std::string>{"before stop"});
    EXPECT_EQ(harness.engine().routines().Count(), 0u);
}

TEST_F(RoutineTest, FailingRoutineIsLoggedAndEnds) {
    // Has to exist before the frames run, because Failing throws only after its first wait, inside
    // the frame loop.
    vorra::LogCapture log;
    const RoutineHandle handle = recorder->StartCoroutine(recorder->Failing());
    harness.Frames(2);
    EXPECT_TRUE(log.Contains(vorra::LogLevel::Exception, "routine failed: broken step"));
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTest, DelayedCallRunsOnceAfterItsDelay) {
    int calls = 0;
    recorder->StartCoroutine(DelayedCall(0.5f, [&] { ++calls; }));
    // 0.45 s falls short of the 0.5 s delay and 0.55 s passes it; the further second shows that
    // the call does not repeat.
    harness.Seconds(0.45);
    EXPECT_EQ(calls, 0);
    harness.Seconds(0.1);
    EXPECT_EQ(calls, 1);
    harness.Seconds(1);
    EXPECT_EQ(calls, 1);
}

}  // namespace
