#pragma once

#include "platform/engine/ui/ui_behaviour.h"

namespace vorra::engine {

// Settings for a whole subtree of a canvas: its opacity (multiplied into every graphic and
// text below it, and with the groups above unless ignoreParentGroups), whether its controls
// can be used (a non-interactable group shows its widgets disabled and they ignore input,
// while still blocking the pointer), whether it takes part in pointer hit tests at all (a
// subtree faded out fully never does: the player cannot see it; see CouldBeSeen), and
// whether it is modal: while a modal group is active, pointer and key events reach only the
// group's own subtree and what is drawn above it (later in its canvas, or a canvas of a higher
// sort order), so a dialog blocks the screen and the table beneath it.
class CanvasGroup final : public UIBehaviour {
  public:
    CanvasGroup() : UIBehaviour(UIKind::Group) {}

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    bool modal = false;
};

}  // namespace vorra::engine
