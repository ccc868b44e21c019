/*
 * Computes the box of every UI node of a canvas, writes it to the transforms and derives what
 * drawing and hit tests read. Layout runs the x axis completely before the y axis: Sizes gathers
 * wishes from the leaves up, then Rectangles assigns space from the root down and lets Arrange
 * place the children of layout groups. Scrolls then shifts scrolled content, and Place copies the
 * boxes to the transforms. Finish must follow, as it builds matrices, clips, alpha and corners
 * from those transforms. Nodes are stored parent first, with `end` one past a node's subtree.
 */
#include "platform/engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/backend.h"
#include "platform/engine/game_object.h"
#include "platform/engine/text.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/safe_area.h"
#include "platform/engine/ui/scroll_view.h"
#include "platform/engine/widgets.h"

namespace vorra::engine {
namespace {

float At(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
void SetAt(Vector2& v, int axis, float value) {
    (axis == 0 ? v.x : v.y) = value;
}
float MinOf(const Rect& r, int axis) {
    return axis == 0 ? r.x : r.y;
}
float SizeOf(const Rect& r, int axis) {
    return axis == 0 ? r.width : r.height;
}
// Leaves the other axis alone, so the height pass keeps the widths already found.
void SetSpan(Rect& r, int axis, float min, float size) {
    if (axis == 0) {
        r.x = min;
        r.width = size;
    } else {
        r.y = min;
        r.height = size;
    }
}

// The parent's matrix times the child's placement; most controls are not rotated, and for
// them this is a scaling of the parent's axes and one moved point.
Matrix4x4 Compose(const Matrix4x4& parent, const Transform& child) {
    const Quaternion rotation = child.localRotation();
    // The comparison is exact; any other rotation takes the full matrix product.
    if (!(rotation == Quaternion::identity())) {
        return parent * Matrix4x4::TRS(child.localPosition(), rotation, child.localScale());
    }
    const Vector3 scale = child.localScale();
    const Vector3 origin = parent.MultiplyPoint(child.localPosition());
    Matrix4x4 m = parent;
    // Scaling the columns equals multiplying by a diagonal matrix: a parent scale of 2 and a child
    // scale of 3 give 6. The bottom row stays the parent's, which holds for affine matrices.
    for (int row = 0; row < 3; ++row) {
        m.at(row, 0) *= scale.x;
        m.at(row, 1) *= scale.y;
        m.at(row, 2) *= scale.z;
    }
    m.at(0, 3) = origin.x;
    m.at(1, 3) = origin.y;
    m.at(2, 3) = origin.z;
    return m;
}

// The share of free space that goes to the left of the content: 0.5 with 40 free units leaves 20
// on the left.
float AlignX(ChildAlignment alignment) {
    switch (alignment) {
        case ChildAlignment::UpperLeft:
        case ChildAlignment::MiddleLeft:
        case ChildAlignment::LowerLeft:
            return 0;
        case ChildAlignment::UpperCenter:
        case ChildAlignment::MiddleCenter:
        case ChildAlignment::LowerCenter:
            return 0.5f;
        default:
            return 1;
    }
}
// From the bottom, as y grows upwards.
float AlignY(ChildAlignment alignment) {
    switch (alignment) {
        case ChildAlignment::UpperLeft:
        case ChildAlignment::UpperCenter:
        case ChildAlignment::UpperRight:
            return 1;
        case ChildAlignment::MiddleLeft:
        case ChildAlignment::MiddleCenter:
        case ChildAlignment::MiddleRight:
            return 0.5f;
        default:
            return 0;
    }
}

ContentSizeFitter::Fit FitOn(const ContentSizeFitter* fitter, int axis) {
    if (fitter == nullptr) {
        return ContentSizeFitter::Fit::Unconstrained;
    }
    return axis == 0 ? fitter->horizontalFit : fitter->verticalFit;
}

// A child that ignores layout is neither counted nor moved by its group and keeps to its own
// anchors.
bool InLayout(const UISystem::Node& node) {
    return node.rect != nullptr && !(node.element != nullptr && node.element->ignoreLayout);
}
bool Controls(const LayoutGroup& group, int axis) {
    return axis == 0 ? group.controlChildWidth : group.controlChildHeight;
}
bool Expands(const LayoutGroup& group, int axis) {
    return axis == 0 ? group.childForceExpandWidth : group.childForceExpandHeight;
}
// A node without a UI rectangle counts as centred, which matches the root box that Layout centres
// on the origin.
Vector2 PivotOf(const UISystem::Node& node) {
    return node.rect != nullptr ? node.rect->pivot : Vector2(0.5f, 0.5f);
}
// Meant for axes that do have a fit: whatever is not MinSize is read as the preferred size.
float FitSize(const UISystem::Node& node, int axis) {
    return FitOn(node.fitter, axis) == ContentSizeFitter::Fit::MinSize
               ? At(node.minSize, axis)
               : At(node.preferredSize, axis);
}
// The size a child that its group does not size has on an axis, within `available`.
float OwnSize(const UISystem::Node& node, int axis, float available) {
    if (FitOn(node.fitter, axis) != ContentSizeFitter::Fit::Unconstrained) {
        return FitSize(node, axis);
    }
    // Needs a node with a rectangle, which InLayout ensures for the callers here. Anchors 0 to 1
    // in 200 units with a size delta of -20 give 180; equal anchors give the size delta alone.
    const float span = At(node.rect->anchorMax, axis) - At(node.rect->anchorMin, axis);
    return std::max(0.0f, span * available + At(node.rect->sizeDelta(), axis));
}

}  // namespace

// Layout ------------------------------------------------------------------------------------

void UISystem::Layout(int begin, int end, float scale, Vector2 canvasSize, Renderer& renderer) {
    Node& root = nodes_[static_cast<size_t>(begin)];
    // Centred on the origin: a canvas of 800 by 600 starts at (-400, -300).
    root.box = {-canvasSize.x / 2, -canvasSize.y / 2, canvasSize.x, canvasSize.y};
    root.canvasOrigin = {};
    root.axisAligned = true;
    // Widths must be final before heights are measured, because the height of wrapped text depends
    // on the width its box received.
    for (int axis = 0; axis < 2; ++axis) {
        Sizes(begin, end, axis, scale, renderer);
        Rectangles(begin, end, axis, scale, canvasSize);
    }
    // Needs the boxes of both axes, and must change them before Place writes them out.
    Scrolls(begin, end, scale);
    Place(begin, end);
}

// Measures at pixel size and returns canvas units: a font size of 20 at scale 1.5 is measured at
// 30 pixels, and a result 150 pixels wide comes back as 100. A width of 0 asks for unwrapped text.
// The callers use slot 0 for the width and slot 1 for the height.
Vector2 UISystem::TextSize(const Node& node, float width, float scale, Renderer& renderer,
                           int slot) {
    const Text& text = *node.text;
    if (text.text.empty() || scale <= 0) {
        return {};
    }
    ScreenText item;
    item.text = text.text;
    item.pixelHeight = text.fontSize * scale;
    item.alignment = text.alignment;
    item.bold = text.bold;  // the natural size: no fitting, no ellipsis
    item.wrapWidth = width > 0 ? width * scale : 0;
    return measures_.Measure(&text, slot, item, renderer) / scale;
}

void UISystem::Sizes(int begin, int end, int axis, float scale, Renderer& renderer) {
    // Runs backwards so that the sizes of all descendants are ready when their parent adds them
    // up.
    for (int i = end - 1; i >= begin; --i) {
        Node& node = nodes_[static_cast<size_t>(i)];
        if (!node.hasBox) {
            continue;
        }
        float minimum = 0;
        float preferred = 0;
        float flexible = 0;
        if (node.layout != nullptr) {
            const LayoutGroup& group = *node.layout;
            const bool along = group.axis() == axis;
            const bool controls = Controls(group, axis);
            int count = 0;
            // Steps over direct children only: if node 4 ends at 9 and its child 5 ends at 7, the
            // next child is node 7.
            for (int c = i + 1; c < node.end; c = nodes_[static_cast<size_t>(c)].end) {
                const Node& child = nodes_[static_cast<size_t>(c)];
                if (!InLayout(child)) {
                    continue;
                }
                float childMin = At(child.minSize, axis);
                float childPreferred = At(child.preferredSize, axis);
                float childFlexible = At(child.flexibleSize, axis);
                // Forced expansion is how the group shares its own space; it does not make
                // the group itself stretchy in its parent.
                if (!controls) {
                    // A child the group does not size cannot shrink, so both values are its own
                    // size. The group's space is not known yet, so 0 is passed and a stretched
                    // child counts with its size delta alone.
                    childMin = childPreferred = OwnSize(child, axis, 0);
                }
                // Children add up along the group's direction; across it the largest one decides.
                if (along) {
                    minimum += childMin;
                    preferred += childPreferred;
                    flexible += childFlexible;
                } else {
                    minimum = std::max(minimum, childMin);
                    preferred = std::max(preferred, childPreferred);
                    flexible = std::max(flexible, childFlexible);
                }
                ++count;
            }
            // Gaps lie between children only. Three children of 50 with spacing 10 and padding 5
            // on both sides ask for 150 + 20 + 10 = 180.
            if (along && count > 1) {
                minimum += group.spacing * static_cast<float>(count - 1);
                preferred += group.spacing * static_cast<float>(count - 1);
            }
            const float padding = axis == 0 ? group.padding.left + group.padding.right
                                            : group.padding.top + group.padding.bottom;
            minimum += padding;
            preferred += padding;
        } else if (node.text != nullptr) {
            // Measured only where a group or a fitter asks: the width of one unbroken line,
            // the height at the width the text got.
            const bool asked =
                FitOn(node.fitter, axis) != ContentSizeFitter::Fit::Unconstrained ||
                (node.parent >= 0 && nodes_[static_cast<size_t>(node.parent)].layout != nullptr &&
                 InLayout(node));
            // Only the preferred size is set; the minimum stays 0, so a group short of space may
            // squeeze the text.
            if (asked) {
                preferred = axis == 0 ? TextSize(node, 0, scale, renderer, 0).x
                                      : TextSize(node, node.box.width, scale, renderer, 1).y;
            }
        }
        if (const LayoutElement* element = node.element) {
            const float ownMin = axis == 0 ? element->minWidth : element->minHeight;
            const float ownPreferred =
                axis == 0 ? element->preferredWidth : element->preferredHeight;
            const float ownFlexible = axis == 0 ? element->flexibleWidth : element->flexibleHeight;
            // A negative value means not set and keeps the computed size; 0 is a real value and
            // replaces it.
            minimum = ownMin >= 0 ? ownMin : minimum;
            preferred = ownPreferred >= 0 ? ownPreferred : preferred;
            flexible = ownFlexible >= 0 ? ownFlexible : flexible;
        }
        SetAt(node.minSize, axis, minimum);
        // Preferred never falls below minimum, which the shrinking in Arrange relies on.
        SetAt(node.preferredSize, axis, std::max(preferred, minimum));
        SetAt(node.flexibleSize, axis, flexible);
    }
}

// Runs forwards, so a parent's box is final before its children resolve against it. Each box is
// relative to the parent's pivot point.
void UISystem::Rectangles(int begin, int end, int axis, float scale, Vector2 canvasSize) {
    const SafeAreaInsets insets = SafeAreaInsets::Current();
    for (int i = begin; i < end; ++i) {
        Node& node = nodes_[static_cast<size_t>(i)];
        const Transform& transform = node.object->transform();
        if (i != begin) {
            const Node& parent = nodes_[static_cast<size_t>(node.parent)];
            // A driven axis was already set by the parent's Arrange earlier in this pass;
            // resolving the anchors would overwrite it.
            if (node.hasBox && !node.driven[axis]) {
                const UIRect& rect = *node.rect;
                // Without a parent box all anchors collapse onto the parent's origin and the
                // offsets alone count.
                const float parentSize = parent.hasBox ? SizeOf(parent.box, axis) : 0;
                const float parentMin = -At(PivotOf(parent), axis) * parentSize;
                const float anchorMin = At(rect.anchorMin, axis);
                const float anchorMax = At(rect.anchorMax, axis);
                const float pivot = At(rect.pivot, axis);
                // In a parent 200 wide with its pivot at 0.5, the parent's edge is at -100.
                // Anchors 0 and 1 with offsets 10 and -10 then give -90 to 90.
                float low = parentMin + parentSize * anchorMin + At(rect.offsetMin, axis);
                float high = parentMin + parentSize * anchorMax + At(rect.offsetMax, axis);
                if (FitOn(node.fitter, axis) != ContentSizeFitter::Fit::Unconstrained) {
                    // The pivot stays where the anchors and offsets put it.
                    const float size = FitSize(node, axis);
                    // A span of 0 to 100 with pivot 0.5 fitted to 40 keeps its point at 50 and
                    // becomes 30 to 70.
                    const float at = low + (high - low) * pivot;
                    low = at - size * pivot;
                    high = low + size;
                }
                // The limits are in canvas coordinates and are brought into the parent's by a
                // plain subtraction, which is valid only if no ancestor is rotated or scaled. The
                // insets are divided by the scale, so it must be positive.
                if (node.safeArea != nullptr && parent.axisAligned && scale > 0) {
                    const float canvasHalf = At(canvasSize, axis) / 2;
                    const float safeLow =
                        -canvasHalf + (axis == 0 ? insets.left : insets.bottom) / scale;
                    const float safeHigh =
                        canvasHalf - (axis == 0 ? insets.right : insets.top) / scale;
                    const float origin = At(parent.canvasOrigin, axis);
                    // On a canvas 800 wide, a left inset of 60 at scale 2 puts the safe edge at
                    // -400 + 30 = -370. A box starting further left is cut there, not moved.
                    low = std::max(low, safeLow - origin);
                    // Taking the larger value keeps the box from turning inside out: with no safe
                    // room left its size is zero.
                    high = std::max(low, std::min(high, safeHigh - origin));
                }
                SetSpan(node.box, axis, low, std::max(0.0f, high - low));
            }
            const Vector3 scaleLocal = transform.localScale();
            node.axisAligned = parent.axisAligned &&
                               transform.localRotation() == Quaternion::identity() &&
                               scaleLocal.x == 1 && scaleLocal.y == 1;
            // The node's own origin as seen from its parent, which is the pivot point of its box:
            // a box from 10 with width 40 and pivot 0.5 gives 30.
            const float local =
                node.hasBox
                    ? MinOf(node.box, axis) + At(PivotOf(node), axis) * SizeOf(node.box, axis)
                    : (axis == 0 ? transform.localPosition().x : transform.localPosition().y);
            // A sum of plain offsets, meaningful as a canvas position only while `axisAligned`
            // holds.
            SetAt(node.canvasOrigin, axis, At(parent.canvasOrigin, axis) + local);
        }
        // Has to happen after this box is set and before the loop reaches the children, which then
        // find their axis driven.
        if (node.layout != nullptr && node.hasBox) {
            Arrange(i, axis);
        }
    }
}

void UISystem::Arrange(int index, int axis) {
    const Node& groupNode = nodes_[static_cast<size_t>(index)];
    const LayoutGroup& group = *groupNode.layout;
    const float size = SizeOf(groupNode.box, axis);
    const float low = -At(PivotOf(groupNode), axis) * size;
    const float padLow = axis == 0 ? group.padding.left : group.padding.bottom;
    const float padHigh = axis == 0 ? group.padding.right : group.padding.top;
    // Coordinates are relative to the group's pivot, as for anchored children.
    const float innerLow = low + padLow;
    const float inner = std::max(0.0f, size - padLow - padHigh);
    // The list is shared scratch space, rebuilt on every call; it holds direct children that take
    // part in the layout.
    children_.clear();
    for (int c = index + 1; c < groupNode.end; c = nodes_[static_cast<size_t>(c)].end) {
        if (InLayout(nodes_[static_cast<size_t>(c)])) {
            children_.push_back(c);
        }
    }
    if (children_.empty()) {
        return;
    }
    // Reverses the placing order only; the nodes keep their own order.
    if (group.reverseArrangement) {
        std::reverse(children_.begin(), children_.end());
    }
    const bool controls = Controls(group, axis);
    const bool expands = Expands(group, axis);
    const float align = axis == 0 ? AlignX(group.childAlignment) : AlignY(group.childAlignment);
    // Forced expansion gives each child a flexibility of at least 1, so all of them take a share.
    const auto flexibleOf = [&](const Node& child) {
        const float flexible = At(child.flexibleSize, axis);
        return expands ? std::max(flexible, 1.0f) : flexible;
    };

    // Across the group's direction each child is sized and aligned by itself, without regard to
    // its siblings.
    if (group.axis() != axis) {
        for (const int c : children_) {
            Node& child = nodes_[static_cast<size_t>(c)];
            float childSize = OwnSize(child, axis, inner);
            if (controls) {
                // A flexible child may fill the inner span, any other stops at its preferred size.
                // The minimum wins over both: with 60 units inside and a preferred 80, a minimum
                // of 50 gives 60, but a minimum of 70 gives 70 and sticks out.
                const float cap = flexibleOf(child) > 0 ? inner : At(child.preferredSize, axis);
                childSize = std::max(At(child.minSize, axis), std::min(inner, cap));
            }
            // A child of 80 in 200 units with alignment 0.5 starts 60 in.
            SetSpan(child.box, axis, innerLow + (inner - childSize) * align, childSize);
            // Tells Rectangles to leave this axis alone when it reaches the child.
            child.driven[axis] = true;
        }
        return;
    }

    const auto count = static_cast<float>(children_.size());
    const float gaps = group.spacing * (count - 1);
    float totalMin = 0;
    float totalPreferred = 0;
    float totalFlexible = 0;
    for (const int c : children_) {
        const Node& child = nodes_[static_cast<size_t>(c)];
        totalMin += At(child.minSize, axis);
        totalPreferred += At(child.preferredSize, axis);
        totalFlexible += flexibleOf(child);
    }
    // If minimums total 100, preferred sizes 200 and 150 is available, the factor below is 0.5,
    // and a child between 40 and 100 gets 70. With less than the minimums the factor is 0 and the
    // children overflow.
    const float available = inner - gaps;
    // Between minimum and preferred when space is short; beyond, shared by flexibility.
    const float shrink =
        totalPreferred > totalMin
            ? std::clamp((available - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f)
            : 1.0f;
    // Shared by weight: 100 spare units over flexibilities 1 and 3 become 25 and 75. If no child
    // is flexible, the spare space is left for the alignment.
    const float extra = std::max(0.0f, available - totalPreferred);
    float used = gaps;
    for (const int c : children_) {
        Node& child = nodes_[static_cast<size_t>(c)];
        float childSize = OwnSize(child, axis, inner);
        if (controls) {
            const float minimum = At(child.minSize, axis);
            const float preferred = At(child.preferredSize, axis);
            childSize =
                available < totalPreferred
                    ? minimum + (preferred - minimum) * shrink
                    : preferred +
                          (totalFlexible > 0 ? extra * flexibleOf(child) / totalFlexible : 0);
        }
        SetSpan(child.box, axis, 0, childSize);  // placed below
        used += childSize;
    }
    // Children that keep their own size share the free space as slots when forced to expand.
    const float slotExtra = !controls && expands && used < inner ? (inner - used) / count : 0;
    // The slots now take up the whole inner span: 300 units with 210 used by three children add 30
    // to each slot. The block no longer moves, and the alignment acts inside each slot instead.
    if (slotExtra > 0) {
        used = inner;
    }
    // Children that need more than the inner span get no offset, so the block starts at its low
    // edge.
    const float blockLow = innerLow + std::max(0.0f, inner - used) * align;
    float cursor = 0;
    for (const int c : children_) {
        Node& child = nodes_[static_cast<size_t>(c)];
        const float childSize = SizeOf(child.box, axis);
        const float slot = childSize + slotExtra;
        float childLow = 0;
        if (axis == 0) {
            childLow = blockLow + cursor + (slot - childSize) * align;
        } else {
            // Columns run from the top down.
            const float top = blockLow + used - cursor - (slot - childSize) * (1 - align);
            // With a block from 0 to 100 and spacing 10, a first child of 30 lies at 70 to 100,
            // and the next has its top at 60.
            childLow = top - childSize;
        }
        SetSpan(child.box, axis, childLow, childSize);
        child.driven[axis] = true;
        cursor += slot + group.spacing;
    }
}

// Lets each scroll view react to its final sizes, then corrects the boxes that depend on the
// scroll position.
void UISystem::Scrolls(int begin, int end, float scale) {
    const auto find = [&](int from, int to, const GameObject* object) {
        for (int i = from; i < to; ++i) {
            if (nodes_[static_cast<size_t>(i)].object == object) {
                return i;
            }
        }
        return -1;
    };
    for (int i = begin; i < end; ++i) {
        Node& node = nodes_[static_cast<size_t>(i)];
        if (node.scroll == nullptr) {
            continue;
        }
        ScrollView& view = *node.scroll;
        const UIRect* viewportRect = view.viewport.get();
        const UIRect* contentRect = view.content.get();
        // A view without a viewport uses its own node as one. Viewport and content are looked for
        // inside the view's subtree, and if either is not found the view is left as laid out.
        const int viewport =
            viewportRect != nullptr ? find(i, node.end, &viewportRect->gameObject()) : i;
        const int content =
            contentRect != nullptr ? find(i, node.end, &contentRect->gameObject()) : -1;
        if (viewport < 0 || content < 0) {
            continue;
        }
        Node& contentNode = nodes_[static_cast<size_t>(content)];
        const Rect& viewportBox = nodes_[static_cast<size_t>(viewport)].box;
        const Vector2 shift = view.ApplyLayout(viewportBox.size(), contentNode.box.size(), scale);
        // Descendants are placed relative to their parent's pivot, so moving this one box carries
        // all the content along and nothing has to be laid out again.
        contentNode.box.x += shift.x;
        contentNode.box.y += shift.y;
        // The bars' handles moved with the new position: place them by their new anchors.
        for (Scrollbar* bar : {view.verticalScrollbar.get(), view.horizontalScrollbar.get()}) {
            const UIRect* handle = bar != nullptr ? bar->handle.get() : nullptr;
            // Searched in the whole canvas range, because a scrollbar may sit outside the view's
            // own subtree.
            const int h = handle != nullptr ? find(begin, end, &handle->gameObject()) : -1;
            if (h < 0) {
                continue;
            }
            Node& handleNode = nodes_[static_cast<size_t>(h)];
            const Node& track = nodes_[static_cast<size_t>(handleNode.parent)];
            if (!track.hasBox) {
                continue;
            }
            const Vector2 trackPivot = PivotOf(track);
            // The track's box seen from its own pivot, the frame in which the handle's anchors are
            // resolved.
            const Rect trackLocal(-trackPivot.x * track.box.width, -trackPivot.y * track.box.height,
                                  track.box.width, track.box.height);
            handleNode.box = handle->Resolve(trackLocal);
        }
    }
}

void UISystem::Place(int begin, int end) {
    // Leaves out the root, whose transform is not written here.
    for (int i = begin + 1; i < end; ++i) {
        const Node& node = nodes_[static_cast<size_t>(i)];
        if (!node.hasBox) {
            continue;
        }
        Transform& transform = node.object->transform();
        const Vector2 pivot = node.rect->pivot;
        // Written only when changed: a still screen leaves its transforms untouched.
        if (!transform.hasRect() || !(transform.rectSize() == node.box.size()) ||
            !(transform.pivot() == pivot)) {
            transform.SetRect(node.box.size(), pivot);
        }
        // A transform's position is its pivot point, not its corner: a box from -90 with width 180
        // and pivot 0.5 lands at 0. Depth is kept.
        const Vector3 position(node.box.x + pivot.x * node.box.width,
                               node.box.y + pivot.y * node.box.height, transform.localPosition().z);
        if (!(transform.localPosition() == position)) {
            transform.SetLocalPosition(position);
        }
    }
}

// Walks parents before children, as each node inherits matrix, alpha, input flags and clip. It
// also notes the modal node of the layer and collects the selectables.
void UISystem::Finish(int layerIndex) {
    Layer& layer = layers_[static_cast<size_t>(layerIndex)];
    for (int i = layer.begin; i < layer.end; ++i) {
        Node& node = nodes_[static_cast<size_t>(i)];
        const Transform& transform = node.object->transform();
        float alpha = 1;
        bool interactable = true;
        bool raycast = true;
        if (i == layer.begin) {
            node.world = transform.localToWorldMatrix();
            node.clipped = false;
        } else {
            const Node& parent = nodes_[static_cast<size_t>(node.parent)];
            // Built from the parent's finished matrix, so no node below the root has to walk up
            // its ancestors.
            node.world = Compose(parent.world, transform);
            alpha = parent.alpha;
            interactable = parent.interactable;
            raycast = parent.raycast;
            // A mask cuts what lies below it, not the node that carries it, so the parent's mask
            // is looked at and not the node's own.
            node.clipped = parent.clipped || parent.mask != nullptr;
            if (parent.mask != nullptr) {
                // Nested masks leave their overlap: 0..100 and 50..150 leave 50..100. The mask's
                // screen bounds are used, so a rotated mask cuts to the upright rectangle around
                // it.
                node.clip =
                    parent.clipped ? Intersection(parent.clip, parent.bounds) : parent.bounds;
            } else {
                // Copied even if nothing clips, so readers must check `clipped` before using it.
                node.clip = parent.clip;
            }
        }
        if (const CanvasGroup* group = node.group) {
            // Alphas multiply down the tree: 0.5 inside 0.5 gives 0.25, or 0.5 if the group
            // ignores its parents. Clipping is inherited either way.
            alpha = (group->ignoreParentGroups ? 1.0f : alpha) * group->alpha;
            interactable = (group->ignoreParentGroups || interactable) && group->interactable;
            raycast = (group->ignoreParentGroups || raycast) && group->blocksRaycasts;
            if (group->modal) {
                // With several modal groups in a layer the last one in node order remains, and hit
                // tests stop there.
                layer.modalNode = i;
            }
        }
        node.alpha = std::clamp(alpha, 0.0f, 1.0f);
        node.interactable = interactable;
        node.raycast = raycast;
        if (node.hasBox) {
            // Reads the rectangle that Place stored in the transform, so a changed box shows up
            // here only after Place.
            const Rect r = transform.rect();
            node.corners = {node.world.MultiplyPoint({r.xMin(), r.yMin(), 0}).xy(),
                            node.world.MultiplyPoint({r.xMin(), r.yMax(), 0}).xy(),
                            node.world.MultiplyPoint({r.xMax(), r.yMax(), 0}).xy(),
                            node.world.MultiplyPoint({r.xMax(), r.yMin(), 0}).xy()};
        } else {
            // Without a box all corners coincide and the bounds have no area.
            node.corners.fill(node.world.MultiplyPoint({0, 0, 0}).xy());
        }
        node.bounds = RectAround(node.corners);
        // An empty clip hides the node whatever its place. Lying outside a clip that is not empty
        // is left for Draw to find out.
        node.visible = node.alpha > MIN_VISIBLE_ALPHA &&
                       (!node.clipped || (node.clip.width > 0 && node.clip.height > 0));
        MouseFilter filter = node.rect != nullptr ? node.rect->mouseFilter : MouseFilter::Auto;
        // Auto is resolved here, so later code meets a definite filter: nodes that show an image
        // or handle input stop the pointer, while plain containers and labels let it through.
        if (filter == MouseFilter::Auto) {
            filter = node.image != nullptr || node.selectable != nullptr || node.handlesPointer
                         ? MouseFilter::Stop
                         : MouseFilter::Ignore;
        }
        node.filter = filter;
        if (node.selectable != nullptr) {
            // Appended in node order; nothing is cleared here.
            uiSelectables_.push_back(node.selectable);
            // Must come after the groups are applied, since a group can switch off every control
            // below it.
            node.selectable->RefreshState(node.interactable);
        }
    }
}

}  // namespace vorra::engine
