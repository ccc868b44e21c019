#include "platform/core/first_frame_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using vorra::FirstFrameGate;

TEST(FirstFrameGate, AHeldGateKeepsWorkersWaitingUntilItOpens) {
    FirstFrameGate::Wait();  // open unless held: returns at once

    FirstFrameGate::Hold();
    std::atomic<bool> passed{false};
    std::thread worker([&passed] {
        FirstFrameGate::Wait();
        passed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(passed);
    FirstFrameGate::Open();
    worker.join();
    EXPECT_TRUE(passed);

    FirstFrameGate::Wait();  // stays open
}

}  // namespace
