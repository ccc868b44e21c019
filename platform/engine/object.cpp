/*
 * Gives each object a lifetime flag and a process-wide id, and clears the flag on destruction.
 */
#include "platform/engine/object.h"

#include <atomic>

namespace vorra::engine {
namespace {
// Atomic, so ids stay distinct across threads.
std::atomic<int> nextInstanceId{1};
}

Object::Object()
    : lifetime_(std::make_shared<Lifetime>()), instanceId_(nextInstanceId.fetch_add(1)) {}

Object::~Object() {
    lifetime_->alive = false;
}

}  // namespace vorra::engine
