// Entry point of every test program: the log stays quiet on the console unless VORRA_TEST_LOG
// is set, so test output shows only the tests; LogCapture still sees every line.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char* showLog = std::getenv("VORRA_TEST_LOG");
    vorra::Log::SetConsoleEnabled(showLog != nullptr && *showLog != '\0');
    return RUN_ALL_TESTS();
}
