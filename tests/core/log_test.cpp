#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using vorra::Log;
using vorra::LogCapture;
using vorra::LogLevel;

TEST(Log, CaptureSeesEveryLevelInOrder) {
    LogCapture capture;
    Log::Info("one");
    Log::Warning("two");
    Log::Error("three");
    Log::Exception("four");
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[1].level, LogLevel::Warning);
    EXPECT_EQ(lines[2].level, LogLevel::Error);
    EXPECT_EQ(lines[3].level, LogLevel::Exception);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "three"));
    EXPECT_FALSE(capture.Contains(LogLevel::Info, "three"));
}

TEST(Log, LinesNeverSpanSeveralLines) {
    LogCapture capture;
    Log::Info("first\nsecond\r\tthird");
    EXPECT_EQ(capture.Texts(), std::vector<std::string>{"first second  third"});
}

TEST(Log, CaptureEndsWithItsScope) {
    LogCapture outer;
    {
        LogCapture inner;
        Log::Info("inside");
        EXPECT_EQ(inner.Count("inside"), 1u);
    }
    Log::Info("after");
    EXPECT_EQ(outer.Texts(), (std::vector<std::string>{"inside", "after"}));
}

TEST(Log, WritesFromSeveralThreadsAreAllKept) {
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        threads.emplace_back([] {
            for (int i = 0; i < 250; i++) {
                Log::Info("line");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(capture.Count("line"), 1000u);
}

}  // namespace
