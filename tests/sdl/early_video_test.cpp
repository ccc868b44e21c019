#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>

#include "platform/engine/sdl/early_video.h"
#include "tests/sdl/offscreen.h"

namespace {

using vorra::engine::EarlyVideo;

// However the early start and the window's backend end, in either order, SDL is left shut
// down, and a window opens again afterwards.
TEST(EarlyVideo, EitherOrderOfEndingLeavesSdlShutDown) {
    struct Case {
        const char* name;
        bool backend;
        bool holdEndsFirst;
    };
    const Case cases[] = {
        {"no window: the hold shuts the system down", false, true},
        {"the backend ends last", true, true},
        {"the hold ends last, after the backend's quit", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        std::optional<EarlyVideo> hold(std::in_place);
        ASSERT_TRUE(hold->started()) << SDL_GetError();
        EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        std::unique_ptr<vorra::engine::SdlBackend> backend;
        if (c.backend) {
            backend = vorra::engine::testing::OffscreenBackend("dummy");
        }
        if (c.holdEndsFirst) {
            hold.reset();
            // The backend still has its share.
            EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO) != 0, c.backend);
            backend.reset();
        } else {
            backend.reset();
            hold.reset();
        }
        EXPECT_EQ(SDL_WasInit(0), 0u);
    }
    auto again = vorra::engine::testing::OffscreenBackend("dummy");
    EXPECT_NE(again->window(), nullptr);
}

}  // namespace
