#pragma once

#include "platform/engine/ui/ui_behaviour.h"

namespace vorra::engine {

// Space kept free inside a layout group's rectangle, in canvas units.
struct Padding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;

    static constexpr Padding All(float value) { return {value, value, value, value}; }
    static constexpr Padding Symmetric(float horizontal, float vertical) {
        return {horizontal, horizontal, vertical, vertical};
    }
};

// Where children that leave space free sit inside a group.
enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A row or column of its object's children with a UI rectangle (inactive children and those
// whose LayoutElement says ignoreLayout are left alone). The group places its children itself
// every frame; a child's anchors and offsets no longer move it. With controlChildWidth or
// controlChildHeight the group also sizes the children on that axis from their minimum,
// preferred and flexible sizes (a LayoutElement, a text's measured size, a nested group's
// own): along the row or column the children get their preferred sizes, shrink towards their
// minimum sizes when space is short, and share what is left by their flexible sizes; across
// it they fill the group when flexible (or forced to expand), else take their preferred size.
// childForceExpand counts every child as flexible on that axis. A group's own minimum and
// preferred sizes are its children's (summed along, the largest across) plus padding and
// spacing, so a ContentSizeFitter on the group makes it as large as its content.
class LayoutGroup : public UIBehaviour {
  public:
    Padding padding;
    float spacing = 0;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;
    bool controlChildWidth = true;
    bool controlChildHeight = true;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    // Children in reverse order (the last child first: the leftmost, or the topmost).
    bool reverseArrangement = false;

    // 0 for a row (children along x), 1 for a column (along y, from the top down).
    int axis() const { return axis_; }

  protected:
    explicit LayoutGroup(int axis) : UIBehaviour(UIKind::LayoutGroup), axis_(axis) {}

  private:
    int axis_;
};

// Children from left to right.
class HorizontalLayoutGroup final : public LayoutGroup {
  public:
    HorizontalLayoutGroup() : LayoutGroup(0) { childForceExpandHeight = true; }
};

// Children from top to bottom.
class VerticalLayoutGroup final : public LayoutGroup {
  public:
    VerticalLayoutGroup() : LayoutGroup(1) { childForceExpandWidth = true; }
};

// The sizes a layout group reads from its child, in canvas units; a negative value keeps the
// size the child has of itself (its text's or nested group's, else 0). ignoreLayout takes the
// child out of its parent's group; it then places itself by its anchors.
class LayoutElement final : public UIBehaviour {
  public:
    LayoutElement() : UIBehaviour(UIKind::LayoutElement) {}
    LayoutElement(float preferredW, float preferredH)
        : UIBehaviour(UIKind::LayoutElement),
          preferredWidth(preferredW),
          preferredHeight(preferredH) {}

    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;
    bool ignoreLayout = false;
};

// Sizes its object's UI rectangle to its content on the chosen axes: a Text on the object is
// measured (the height at the rectangle's width, so a long text wraps and grows downwards), a
// layout group on it sums its children. The pivot stays put: with the pivot at the top the
// rectangle grows downwards, as a scroll view's content should.
class ContentSizeFitter final : public UIBehaviour {
  public:
    enum class Fit { Unconstrained, MinSize, PreferredSize };

    ContentSizeFitter() : UIBehaviour(UIKind::SizeFitter) {}
    ContentSizeFitter(Fit horizontal, Fit vertical)
        : UIBehaviour(UIKind::SizeFitter), horizontalFit(horizontal), verticalFit(vertical) {}

    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::PreferredSize;
};

}  // namespace vorra::engine
