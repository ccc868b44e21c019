#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector.h"

namespace vorra::engine {

// An orthographic camera looking along +z from its object's position. orthographicSize is half
// the visible height in world units; the visible width follows the screen's aspect. Screen
// points are pixels from the bottom-left corner; their z is the distance from the camera.
class Camera final : public Component {
  public:
    float orthographicSize = 5;
    Color backgroundColor = Color::Rgb(20, 70, 45);

    // The first camera that is active and enabled.
    static Camera* main();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // Pixels per world unit (the same on both axes).
    float PixelsPerUnit() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace vorra::engine
