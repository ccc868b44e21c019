#pragma once

#include <array>

#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/math/vector.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

// Zooms and centres the orthographic camera on its object so that one rectangle of the scene
// is always wholly visible: on a relatively wider screen it fits the rectangle's height, else
// its width. It works every frame, so a new window size or orientation takes effect in the
// next frame.
class CameraScaler final : public vorra::engine::Component {
  public:
    // The rectangle that must stay visible (set in the scene).
    vorra::engine::Ref<vorra::engine::Transform> rectToBeVisible;
    std::array<vorra::engine::Vector3, 4> corners{};
    vorra::engine::Ref<vorra::engine::Camera> cam;

    void Start() override;
    void Update() override;
};
