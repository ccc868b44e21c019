#pragma once

#include "table/cards/base_layout2.h"

// A row of cards (the hands and the goal groups): side by side and centred while they fit,
// otherwise overlapping evenly so that the row spans the area exactly. Later cards lie nearer
// the camera and cover the earlier ones.
class HorizontalCardLayout2 : public BaseLayout2 {
  public:
    void LayoutChildren(bool animate) override;
    // Moves the child to the slot under `pos.x` (after the last card whose x is at or left of
    // it) and re-lays the row at once when its index changed.
    void InsertChild(vorra::engine::Transform& child, vorra::engine::Vector3 pos) override;

    void PrependChild(vorra::engine::Transform& child);
    void AppendChild(vorra::engine::Transform& child);
};
