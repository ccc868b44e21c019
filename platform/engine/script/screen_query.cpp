#include "platform/engine/script/screen_query.h"

#include "platform/engine/engine.h"

namespace vorra::engine {

std::optional<DrawnText> TopmostDrawnText(const Engine&, std::string_view) {
    return std::nullopt;
}

bool DrewInLastFrame(const Engine&, const GameObject&) {
    return false;
}

std::optional<Rect> ScreenRectOf(const GameObject&) {
    return std::nullopt;
}

}  // namespace vorra::engine
