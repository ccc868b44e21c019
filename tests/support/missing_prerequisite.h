#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace vorra::test {

// Whether the run is a CI build (CI=true), where every test is meant to run: a test whose tool
// or binary is missing there must fail rather than pass as skipped.
inline bool PrerequisitesRequired() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

}  // namespace vorra::test

// Ends the current test for want of something the machine lacks (`missing` says what): a
// failure under CI=true, a skip elsewhere. Like GTEST_SKIP it returns from the enclosing
// function, which must return void.
#define VORRA_MISSING_PREREQUISITE(missing)                                                 \
    do {                                                                                    \
        if (::vorra::test::PrerequisitesRequired()) {                                       \
            GTEST_FAIL() << (missing) << "; under CI=true this test must run, so it fails"; \
        }                                                                                   \
        GTEST_SKIP() << (missing);                                                          \
    } while (false)
