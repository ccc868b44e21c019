// The smallest SDL2 program a window of the game is held against, run as a whole process:
//   minimal_window once        opens a 1280x720 window, presents one frame and exits (start-up)
//   minimal_window poll [SEC]  polls events at 30 Hz until closed or SEC seconds have passed
//                              (a window at rest: its CPU share and memory)
#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/engine/sdl/first_frame_stamp.h"

namespace {

void Present(SDL_Renderer* renderer) {
    SDL_SetRenderDrawColor(renderer, 20, 90, 50, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    vorra::engine::StampFirstFrame();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "once";
    const double seconds = argc > 2 ? std::atof(argv[2]) : 0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, 1280, 720, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (renderer == nullptr) {
        return 1;
    }
    Present(renderer);
    if (mode == "poll") {
        const Uint64 start = SDL_GetTicks64();
        bool running = true;
        while (running &&
               (seconds <= 0 || static_cast<double>(SDL_GetTicks64() - start) < seconds * 1000)) {
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) {
                running = running && event.type != SDL_QUIT;
            }
            SDL_Delay(33);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
