/*
 * Follows one library through HeldLibrary by counting calls to its open and close functions. Each
 * LibraryHold gives access to the shared function table, or null when opening failed. The counters
 * are shared by both tests, so each resets them before its first hold.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/core/held_library.h"

namespace {

using vorra::HeldLibrary;
using vorra::LibraryHold;
using vorra::SharedLibrary;

struct MathLibrary {
    double (*cos)(double) = nullptr;
};

int opened = 0;
int closed = 0;

// Counts attempts, even failed ones; the result of Bind decides whether holds get the table.
bool OpenMath(const SharedLibrary& library, MathLibrary& math) {
    ++opened;
    return library.Bind(math.cos, "cos");
}

void CloseMath(const MathLibrary&) {
    ++closed;
}

TEST(HeldLibrary, IsLoadedFromTheFirstHoldToTheLastAndLoadedAgainForTheNext) {
    opened = closed = 0;
    HeldLibrary<MathLibrary> math("libm.so.6", OpenMath, CloseMath);
    EXPECT_FALSE(math.Loaded());
    {
        const LibraryHold first(math);
        ASSERT_NE(first.get(), nullptr);
        EXPECT_DOUBLE_EQ(first.get()->cos(0), 1.0);
        // The optional lets this hold end before the first one, in the same scope.
        std::optional<LibraryHold<MathLibrary>> second(std::in_place, math);
        EXPECT_EQ(second->get(), first.get());
        second.reset();
        EXPECT_TRUE(math.Loaded());  // the first still holds it
        EXPECT_EQ(closed, 0);
    }
    EXPECT_FALSE(math.Loaded());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    const LibraryHold again(math);
    EXPECT_NE(again.get(), nullptr);
    EXPECT_EQ(opened, 2);
}

// A library that is missing, or lacks a function, is tried once and never stopped.
TEST(HeldLibrary, OneThatCannotBeHadIsNotTriedAgain) {
    for (const char* soname : {"libvorra-no-such-library.so", "libc.so.6"}) {
        SCOPED_TRACE(soname);
        opened = closed = 0;
        // libc has no cos: its binding fails.
        HeldLibrary<MathLibrary> math(soname, OpenMath, CloseMath);
        // The first hold is gone before the second attempt, so a count of 1 shows that the failure
        // itself is remembered.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const LibraryHold hold(math);
            EXPECT_EQ(hold.get(), nullptr);
            EXPECT_FALSE(math.Loaded());
        }
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(closed, 0);
    }
}

}  // namespace
