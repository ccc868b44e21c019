/*
 * Works out how many pixels a canvas unit covers and places the canvas's object so that its
 * rectangle covers the screen. Fit stores the scale and size and writes the transform, while
 * CanvasSizeNow does the same sum without touching the canvas. Awake and OnDestroy pair
 * registration with the UI system.
 */
#include "platform/engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_pass.h"
#include "platform/engine/ui/ui_system.h"

namespace vorra::engine {

float Canvas::ScaleFor(Vector2 screen) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) {
        return scaleFactor > 0 ? scaleFactor : 1.0f;
    }
    // Keeps zero out of the divisions and logarithms below.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 ||
        screen.y <= 0) {
        return 1;
    }
    const float byWidth = screen.x / referenceResolution.x;
    const float byHeight = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(byWidth, byHeight);
        case ScreenMatchMode::Shrink:
            return std::max(byWidth, byHeight);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(byWidth);
    const float logHeight = std::log2(byHeight);
    // With ratios 2 and 0.5 and a match of 0.5, the logarithms 1 and -1 average to 0, giving scale
    // 1; a plain average would give 1.25.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void Canvas::Fit(Vector2 screen) {
    scale_ = ScaleFor(screen);
    size_ = screen / scale_;
    Transform& t = transform();
    // Dividing by the parent's scale makes the world scale come out right for a canvas nested in
    // another.
    const Vector3 parentScale = t.parent() != nullptr ? t.parent()->lossyScale() : Vector3::one();
    const auto divide = [](float value, float by) { return by == 0 ? value : value / by; };
    // Written only when changed: a still screen leaves its transforms untouched.
    const Vector3 scale(divide(scale_, parentScale.x), divide(scale_, parentScale.y),
                        divide(1, parentScale.z));
    if (!(t.localScale() == scale)) {
        t.SetLocalScale(scale);
    }
    if (!(t.rotation() == Quaternion::identity())) {
        t.SetRotation(Quaternion::identity());
    }
    const Vector3 centre(screen.x / 2, screen.y / 2, t.position().z);
    if (!(t.position() == centre)) {
        t.SetPosition(centre);
    }
    // rectSize() reads as zero when no rectangle is set, so its absence needs its own test.
    if (!t.hasRect() || !(t.rectSize() == size_)) {
        t.SetRect(size_, {0.5f, 0.5f});
    }
}

void Canvas::Awake() {
    engine().renderPass().ui().Register(*this);
}

void Canvas::OnDestroy() {
    engine().renderPass().ui().Unregister(*this);
}

Vector2 CanvasSizeNow(const Canvas& canvas, Engine& engine) {
    const Vector2 screen(static_cast<float>(engine.backend().screenWidth()),
                         static_cast<float>(engine.backend().screenHeight()));
    const float scale = canvas.ScaleFor(screen);
    return scale > 0 ? screen / scale : screen;
}

}  // namespace vorra::engine
