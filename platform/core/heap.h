#pragma once

namespace vorra {

// Hands the pages of freed heap memory back to the system, so that a process that has just
// let go of a lot (a frame's buffers, a screen's objects) no longer counts them as its own.
// Costs a walk over the allocator's free lists: for moments when nothing else runs, such as
// the main loop beginning to rest. Does nothing where the C library has no such call.
void ReturnFreeHeapPages();

}  // namespace vorra
