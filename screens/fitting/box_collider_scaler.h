#pragma once

#include "platform/engine/component.h"

// Keeps the 2D box collider on its object as large as the object's rectangle, centred on it,
// so that a touch area follows its rectangle when the layout changes it.
class BoxColliderScaler final : public vorra::engine::Component {
  public:
    void Update() override;
};
