#include "platform/engine/headless/headless_backend.h"

namespace vorra::engine {

void HeadlessBackend::PollEvents(std::vector<InputEvent>& events) {
    events.insert(events.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

void HeadlessBackend::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    renderer_.Invalidate();
}

}  // namespace vorra::engine
