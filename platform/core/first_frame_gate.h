#pragma once

#include <chrono>

namespace vorra {

// Lets background start-up work (loading a library, opening a device) wait until the window's
// first frame is out. While the main thread builds that frame it loads and binds libraries of
// its own (the graphics driver's), and a worker loading others at the same time holds the
// dynamic loader's locks it needs: the first frame would wait for work it does not use.
//
// The gate is open unless a program holds it (the game does, from its start); the engine
// opens it once the game goes on past its first frame. A program that ends closes it: whoever
// waits, or comes to wait later, gives the work up, so that an exit never waits for work begun
// only to be thrown away. A worker that waits longer than MAX_WAIT goes ahead anyway. Safe
// from any thread.
class FirstFrameGate {
  public:
    static constexpr std::chrono::seconds MAX_WAIT{2};

    static void Hold();
    static void Open();
    static void Close();
    // Returns once the gate is open (at once when it is), or after MAX_WAIT: true, the work
    // goes ahead. False once the gate has been closed: the program is ending.
    static bool Wait();
};

}  // namespace vorra
