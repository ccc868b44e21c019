#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/fonts/font_warm_up.h"
#include "platform/engine/fonts/ttf_fonts.h"
#include "platform/engine/text_layout.h"

namespace {

using namespace vorra::engine;

// By the time the warm-up has ended, both faces are open at the size every layout measures
// first; faces without a file open nothing and measure approximately, as without a warm-up.
TEST(FontWarmUp, LeavesBothFacesOpenAtTheReferenceSize) {
    struct Case {
        const char* name;
        fonts::FontFiles files;
        size_t openSizes;
    };
    const Case cases[] = {
        {"the game's faces", {}, 2},
        {"no font files", {"/nonexistent/regular.ttf", "/nonexistent/bold.ttf"}, 0},
    };
    constexpr int REFERENCE = TextLayouter::REFERENCE_POINT_SIZE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fonts = std::make_shared<fonts::TtfFonts>(c.files);
        { fonts::FontWarmUp warmUp(fonts); }
        EXPECT_EQ(fonts->openSizes(), c.openSizes);
        if (c.openSizes == 0) {
            ApproximateFontMetrics approximate;
            EXPECT_EQ(fonts->LineHeight(FontFace::Bold, REFERENCE),
                      approximate.LineHeight(FontFace::Bold, REFERENCE));
        } else {
            EXPECT_NE(fonts->Font(FontFace::Bold, REFERENCE), nullptr);
            EXPECT_EQ(fonts->openSizes(), c.openSizes);  // the same, not opened again
        }
    }
}

}  // namespace
