#include "platform/core/first_frame_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using vorra::FirstFrameGate;

TEST(FirstFrameGate, AHeldGateKeepsWorkersWaitingUntilItOpens) {
    EXPECT_TRUE(FirstFrameGate::Wait());  // open unless held: returns at once

    FirstFrameGate::Hold();
    std::atomic<bool> passed{false};
    std::atomic<bool> goesAhead{false};
    std::thread worker([&passed, &goesAhead] {
        goesAhead = FirstFrameGate::Wait();
        passed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(passed);
    FirstFrameGate::Open();
    worker.join();
    EXPECT_TRUE(passed);
    EXPECT_TRUE(goesAhead);

    EXPECT_TRUE(FirstFrameGate::Wait());  // stays open
}

// A program that ends closes the gate: a worker waiting at it, and one that comes later, give
// their work up; the next hold starts over.
TEST(FirstFrameGate, AClosedGateSendsWorkersAwayUntilItIsHeldAgain) {
    FirstFrameGate::Hold();
    std::atomic<bool> goesAhead{true};
    std::thread worker([&goesAhead] { goesAhead = FirstFrameGate::Wait(); });
    FirstFrameGate::Close();
    worker.join();
    EXPECT_FALSE(goesAhead);
    EXPECT_FALSE(FirstFrameGate::Wait());
    FirstFrameGate::Open();  // opening after the end changes nothing
    EXPECT_FALSE(FirstFrameGate::Wait());

    FirstFrameGate::Hold();
    FirstFrameGate::Open();
    EXPECT_TRUE(FirstFrameGate::Wait());
}

}  // namespace
