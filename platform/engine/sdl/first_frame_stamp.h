#pragma once

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace vorra::engine {

// Start-up measurement: with VORRA_FIRST_FRAME_STAMP set in the environment, the moment the
// first frame has been presented is written to standard error as one line
// "first frame presented at NANOSECONDS" (the wall clock, CLOCK_REALTIME), which a launcher
// compares with its own clock at the start (bench/engine/startup_ratio.sh). Header only, so
// that the minimal SDL2 program the game is timed against reports the same way.
inline void StampFirstFrame() {
    static bool stamped = false;
    if (stamped) {
        return;
    }
    stamped = true;
    if (std::getenv("VORRA_FIRST_FRAME_STAMP") == nullptr) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::fprintf(stderr, "first frame presented at %lld\n",
                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
}

}  // namespace vorra::engine
