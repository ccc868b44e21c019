#include "platform/engine/ui/safe_area.h"

namespace vorra::engine {
namespace {
// Set from the main thread only (the platform layer at start and on rotation, or a test).
SafeAreaInsets current;
}  // namespace

SafeAreaInsets SafeAreaInsets::Current() {
    return current;
}

void SafeAreaInsets::Set(const SafeAreaInsets& insets) {
    current = insets;
}

}  // namespace vorra::engine
