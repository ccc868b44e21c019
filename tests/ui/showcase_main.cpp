// Draws the UI showcase in a window (or on SDL's offscreen driver with --offscreen) and writes
// the last frame as a PNG: vorra_ui_showcase OUT.png [WIDTH HEIGHT] [--offscreen].
#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/sdl/png_image.h"
#include "platform/engine/sdl/sdl_backend.h"
#include "tests/ui/showcase_scene.h"

int main(int argc, char** argv) {
    using namespace vorra::engine;
    if (argc < 2) {
        std::cerr << "usage: vorra_ui_showcase OUT.png [WIDTH HEIGHT] [--offscreen]\n";
        return 2;
    }
    SdlOptions options;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--offscreen") {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            options.hidden = true;
        } else if (i + 1 < argc) {
            options.width = std::atoi(argv[i]);
            options.height = std::atoi(argv[++i]);
        }
    }
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    auto backend = std::make_unique<SdlBackend>(options);
    SdlBackend& window = *backend;
    Engine engine(std::move(backend));
    testing::BuildShowcase(engine);
    window.SetCapture(true);
    engine.Run(4);
    Image image;
    if (!engine.backend().renderer().ReadPixels(image) || !WritePng(image, argv[1])) {
        std::cerr << "vorra_ui_showcase: no picture written\n";
        return 1;
    }
    return 0;
}
