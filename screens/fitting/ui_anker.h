#pragma once

#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace vorra {

// Pins a scene object to the screen position of a widget: every frame it takes the widget's
// position (screen pixels, as everything under a canvas is) into the world through the camera
// and moves its object there, keeping the object's own depth. Without a widget it does nothing.
class UIAnker final : public engine::Component {
  public:
    // The widget to follow; may be absent.
    engine::Ref<engine::Transform> masterElement;
    // The camera to convert with; absent: the main camera.
    engine::Ref<engine::Camera> camera;

    // After Update, so that widgets and the camera have moved for the frame.
    void LateUpdate() override;
};

}  // namespace vorra
