#include "platform/engine/sdl/early_video.h"

#include <SDL.h>

namespace vorra::engine {
namespace {

// The subsystems the backend starts with its window.
constexpr Uint32 VIDEO_SUBSYSTEMS = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

}  // namespace

EarlyVideo::EarlyVideo() : started_(SDL_InitSubSystem(VIDEO_SUBSYSTEMS) == 0) {}

EarlyVideo::~EarlyVideo() {
    // After the backend's SDL_Quit the counts are zero and this does nothing.
    if (started_) {
        SDL_QuitSubSystem(VIDEO_SUBSYSTEMS);
    }
}

}  // namespace vorra::engine
