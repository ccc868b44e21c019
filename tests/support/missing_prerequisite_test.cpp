/*
 * Checks that VORRA_MISSING_PREREQUISITE fails a test when CI is exactly "true" and skips it
 * otherwise. The test sets CI for each case, runs the macro in a helper while a fake reporter
 * catches the outcome, and then inspects what was caught.
 */
#include "tests/support/missing_prerequisite.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The macro returns from the function around it, so it needs a void function of its own here; used
// directly, it would end the test.
void EndForWantOfXdotool() {
    VORRA_MISSING_PREREQUISITE("xdotool is not installed");
}

// Puts CI back as the test found it.
class SavedCi {
  public:
    SavedCi() {
        if (const char* ci = std::getenv("CI")) {
            // Copied, because a later setenv or unsetenv may invalidate the pointer from getenv.
            value_ = ci;
        }
    }
    ~SavedCi() { Set(value_ ? value_->c_str() : nullptr); }
    SavedCi(const SavedCi&) = delete;
    SavedCi& operator=(const SavedCi&) = delete;

    static void Set(const char* value) {
        if (value != nullptr) {
            setenv("CI", value, 1);
        } else {
            unsetenv("CI");
        }
    }

  private:
    std::optional<std::string> value_;
};

TEST(MissingPrerequisite, FailsUnderCiAndSkipsElsewhere) {
    using Type = ::testing::TestPartResult::Type;
    struct Case {
        const char* ci;  // nullptr: unset
        Type expected;
    };
    const Case cases[] = {
        {"true", Type::kFatalFailure},
        {nullptr, Type::kSkip},
        {"", Type::kSkip},
        {"false", Type::kSkip},
    };
    // Its destructor restores CI even when an ASSERT leaves the test early.
    const SavedCi saved;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ci != nullptr ? "CI=" + std::string(c.ci) : std::string("CI unset"));
        SavedCi::Set(c.ci);
        ::testing::TestPartResultArray results;
        {
            // The inner block ends the interception before the checks below, so that their own
            // failures reach the real test.
            const ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &results);
            EndForWantOfXdotool();
        }
        // Exactly one result: under CI the failure returns before the skip is reached.
        ASSERT_EQ(results.size(), 1);
        const ::testing::TestPartResult& result = results.GetTestPartResult(0);
        EXPECT_EQ(result.type(), c.expected);
        EXPECT_NE(std::string(result.message()).find("xdotool is not installed"), std::string::npos)
            << result.message();
    }
}

}  // namespace
