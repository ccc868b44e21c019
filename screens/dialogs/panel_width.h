#pragma once

#include "platform/engine/component.h"

// Keeps a dialog's panel at its preferred width, but never wider than its parent less a margin
// on each side, so that a dialog made for landscape still fits a narrow portrait screen.
class PanelWidth final : public vorra::engine::Component {
  public:
    float preferredWidth = 620;
    float margin = 16;

    // Before the layout of the frame, from the parent's size of the last one.
    void Update() override;
};
