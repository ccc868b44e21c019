/*
 * Checks that actions queued from other threads run on the main thread when a frame is stepped,
 * and that delayed calls and the stopwatch follow game time. The fixture starts an engine whose
 * startup hook creates the dispatcher; each test then queues work and steps frames to drain it.
 * The dispatcher is reached through a static instance, so an action that keeps requeueing itself
 * has to be stopped before its test ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "lib/engine/component_extensions.h"
#include "lib/engine/dispatcher.h"
#include "lib/engine/stopwatch.h"
#include "platform/core/log.h"
#include "platform/engine/animator.h"
#include "platform/engine/testing/harness.h"

namespace {

using kiv::engine::Dispatcher;
using vorra::engine::testing::Harness;

class DispatcherTest : public ::testing::Test {
  protected:
    DispatcherTest() {
        // The hook has to be in place before the first frame, so that the dispatcher exists when a
        // test body begins.
        harness.engine().AddStartupHook([](vorra::engine::Engine&) { Dispatcher::Initialize(); });
        harness.Frames(1);
    }
    Harness harness;
};

TEST_F(DispatcherTest, InitializeMakesOneSurvivingObject) {
    ASSERT_NE(Dispatcher::instance, nullptr);
    Dispatcher* first = Dispatcher::instance;
    // A second call must keep the existing object, so the pointer taken before it stays valid.
    Dispatcher::Initialize();
    EXPECT_EQ(Dispatcher::instance, first);
    EXPECT_EQ(&first->gameObject(), harness.Find("Dispatcher"));
    EXPECT_EQ(first->gameObject().scene(), &harness.engine().persistentScene());
}

TEST_F(DispatcherTest, ActionsFromTwoThreadsRunInTheNextDrainInLockOrder) {
    std::vector<std::string> ran;
    Dispatcher::RunOnMainThread({});  // an absent action is ignored
    // Each producer waits for its turn, so the lock is taken in a known order.
    std::mutex turnLock;
    std::condition_variable turnChanged;
    int turn = 0;
    const auto producer = [&](int myTurns0, int myTurns1, const char* name) {
        for (const int myTurn : {myTurns0, myTurns1}) {
            std::unique_lock lock(turnLock);
            turnChanged.wait(lock, [&] { return turn == myTurn; });
            if (myTurn >= 0) {
                // Queued while turnLock is held, so the queue order is the turn order 0, 1, 2, 3.
                Dispatcher::RunOnMainThread(
                    [&ran, label = std::string(name) + std::to_string(myTurn)] {
                        // Needs no lock: it runs inside Frames on the main thread, after both
                        // producers have been joined.
                        ran.push_back(label);
                    });
            }
            ++turn;
            turnChanged.notify_all();
        }
    };
    std::thread a(producer, 0, 2, "a");
    std::thread b(producer, 1, 3, "b");
    a.join();
    b.join();
    EXPECT_TRUE(ran.empty());  // nothing runs off the main thread
    harness.Frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"a0", "b1", "a2", "b3"}));
    // A second frame would show it if drained actions stayed in the queue.
    harness.Frames(1);
    EXPECT_EQ(ran.size(), 4u);
}

TEST_F(DispatcherTest, AnActionThatQueuesItselfRunsOncePerFrame) {
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        Dispatcher::RunOnMainThread(again);
    };
    Dispatcher::RunOnMainThread(again);
    // An action queued during a drain waits for the next frame; otherwise the first drain would
    // never end. Three frames therefore give three runs.
    harness.Frames(3);
    EXPECT_EQ(runs, 3);
    // Stop the chain so it does not leak into later tests.
    again = [] {};
    // Two frames are enough even if the old action is still queued: the first runs it and queues
    // the empty one, the second runs that.
    harness.Frames(2);
}

TEST_F(DispatcherTest, AFailingActionEndsItsBatchWhichNeverRunsAgain) {
    vorra::LogCapture log;
    std::vector<std::string> ran;
    Dispatcher::RunOnMainThread([&] { ran.push_back("first"); });
    Dispatcher::RunOnMainThread([] { throw std::runtime_error("second broke"); });
    Dispatcher::RunOnMainThread([&] { ran.push_back("third"); });
    // One frame would do for the batch; the other two show that neither the failing action nor
    // "third" comes back.
    harness.Frames(3);
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    EXPECT_TRUE(log.Contains(vorra::LogLevel::Exception, "Update of Dispatcher: second broke"));
}

TEST_F(DispatcherTest, WorkRunsOffTheMainThreadAndReportsBackThroughTheDispatcher) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> workedElsewhere{false};
    bool reported = false;
    Dispatcher::RunAsync(std::function<void(int)>([&](int value) {
                             // Set before the report is queued, so it is already final when
                             // reported turns true. It is atomic because the worker writes it,
                             // while reported is touched on the main thread only.
                             workedElsewhere =
                                 std::this_thread::get_id() != mainThread && value == 42;
                             Dispatcher::RunOnMainThread([&] { reported = true; });
                         }),
                         42);
    // The worker runs in real time while the virtual clock races; give it real time to finish.
    for (int i = 0; i < 5000 && !reported; ++i) {
        // Each round drains the queue once and then sleeps a millisecond, which gives the worker
        // at least five seconds in all before the test gives up.
        harness.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(reported);
    EXPECT_TRUE(workedElsewhere);
}

TEST_F(DispatcherTest, DelayedCallsAndTheStopwatchUseGameTime) {
    auto& owner = harness.engine().CreateObject("owner").AddComponent<vorra::engine::Animator>();
    int calls = 0;
    auto stopped = kiv::engine::ComponentExtensions::ExecuteDelayed(
        owner, [&] { ++calls; }, 0.5f);
    kiv::engine::ComponentExtensions::ExecuteDelayed(
        owner, [&] { calls += 10; }, 0.5f);
    // Stopped before any time passes. The two calls add 1 and 10, so a total of 10 proves that
    // just the second one ran.
    stopped.Stop();
    harness.Seconds(1);
    EXPECT_EQ(calls, 10);

    vorra::LogCapture log;
    kiv::engine::Stopwatch watch;
    harness.engine().time().time = 10;
    watch.Start();
    // The clock is set by hand and no frame runs, so the measured span is exactly 12.5 - 10 = 2.5
    // seconds.
    harness.engine().time().time = 12.5;
    watch.LogTime("done");
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"2.5s: done"});
}

}  // namespace
