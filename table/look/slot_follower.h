#pragma once

#include "platform/engine/component.h"

namespace vorra::engine {
class SpriteRenderer;
class Transform;
}  // namespace vorra::engine

namespace vorra::table::look {

// Keeps a goal row's or skip panel's slot under its pile object: same centre and the pile's
// rectangle, a little larger, behind the cards, also after the table refits itself.
class SlotFollower final : public vorra::engine::Component {
  public:
    vorra::engine::Transform* holder = nullptr;
    vorra::engine::SpriteRenderer* shape = nullptr;
    float margin = 0;

    void LateUpdate() override;
    void Follow();
};

}  // namespace vorra::table::look
