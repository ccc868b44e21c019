#pragma once

#include <cstdint>

#include "platform/engine/component.h"

namespace vorra::engine {

// What a UI component is, so that the UI pass sorts an object's components with one cast
// instead of one per type.
enum class UIKind : uint8_t {
    Canvas,
    Rect,
    Image,
    Group,
    Mask,
    LayoutGroup,
    LayoutElement,
    SizeFitter,
    SafeArea,
    Selectable,
    ScrollView,
    Scrollbar,
};

// Base of the components of the screen-space UI layer and of the widgets: it only carries
// their kind for the UI pass.
class UIBehaviour : public Component {
  public:
    UIKind uiKind() const { return kind_; }

  protected:
    explicit UIBehaviour(UIKind kind) : kind_(kind) {}

  private:
    UIKind kind_;
};

}  // namespace vorra::engine
