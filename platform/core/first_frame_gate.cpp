/*
 * Blocks callers of Wait() on a condition variable until Open() or Close() clears the held flag or
 * MAX_WAIT passes.
 */
#include "platform/core/first_frame_gate.h"

#include <condition_variable>
#include <mutex>

namespace vorra {
namespace {

struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool held = false;
    bool closed = false;
};

Gate& TheGate() {
    static Gate gate;
    return gate;
}

}  // namespace

void FirstFrameGate::Hold() {
    Gate& gate = TheGate();
    const std::lock_guard lock(gate.mutex);
    gate.held = true;
    gate.closed = false;
}

void FirstFrameGate::Open() {
    Gate& gate = TheGate();
    {
        const std::lock_guard lock(gate.mutex);
        if (!gate.held) {
            return;
        }
        // The closed flag stays as it is: after Close(), only a new Hold() resets it.
        gate.held = false;
    }
    gate.opened.notify_all();
}

void FirstFrameGate::Close() {
    Gate& gate = TheGate();
    {
        const std::lock_guard lock(gate.mutex);
        gate.held = false;
        gate.closed = true;
    }
    gate.opened.notify_all();
}

bool FirstFrameGate::Wait() {
    Gate& gate = TheGate();
    std::unique_lock lock(gate.mutex);
    // The predicate absorbs spurious wake-ups and skips waiting when nothing is held.
    gate.opened.wait_for(lock, MAX_WAIT, [&gate] { return !gate.held; });
    return !gate.closed;
}

}  // namespace vorra
