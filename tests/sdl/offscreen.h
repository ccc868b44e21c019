#pragma once

#include <SDL.h>

#include <memory>

#include "platform/engine/sdl/sdl_backend.h"

namespace vorra::engine::testing {

// A hidden window on one of SDL's windowless drivers: "offscreen" draws through OpenGL like
// the desktop, "dummy" through SDL's software renderer.
inline std::unique_ptr<SdlBackend> OffscreenBackend(const char* driver = "offscreen",
                                                    int width = 320, int height = 200) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    SdlOptions options;
    options.width = width;
    options.height = height;
    options.hidden = true;
    return std::make_unique<SdlBackend>(options);
}

}  // namespace vorra::engine::testing
