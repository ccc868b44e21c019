#pragma once

#include <cstdlib>
#include <memory>

#include "platform/engine/sdl/sdl_backend.h"

namespace vorra::bench {

// The SDL backend on SDL's offscreen video driver and silent audio, so that the renderer's
// work is measured without a display; throws when SDL cannot start.
inline std::unique_ptr<vorra::engine::SdlBackend> OffscreenBackend() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    vorra::engine::SdlOptions options;
    options.hidden = true;
    return std::make_unique<vorra::engine::SdlBackend>(options);
}

}  // namespace vorra::bench
