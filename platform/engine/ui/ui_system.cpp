#include "platform/engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <typeinfo>

#include "platform/engine/backend.h"
#include "platform/engine/capabilities.h"
#include "platform/engine/draw_list.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object_tree.h"
#include "platform/engine/particle_emitter.h"
#include "platform/engine/render_pass.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/safe_area.h"
#include "platform/engine/ui/scroll_view.h"
#include "platform/engine/ui/ui_image.h"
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
void SetSpan(Rect& r, int axis, float min, float size) {
    if (axis == 0) {
        r.x = min;
        r.width = size;
    } else {
        r.y = min;
        r.height = size;
    }
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
Color Faded(Color color, float alpha) {
    color.a *= alpha;
    return color;
}

bool Overlaps(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}
// Inside a convex quadrilateral, whichever way round its corners go (a mirrored control
// turns them).
bool InsideQuad(const std::array<Vector2, 4>& c, Vector2 p) {
    bool anyPositive = false;
    bool anyNegative = false;
    for (size_t i = 0; i < 4; ++i) {
        const Vector2 a = c[i];
        const Vector2 b = c[(i + 1) % 4];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        anyPositive = anyPositive || cross > 0;
        anyNegative = anyNegative || cross < 0;
    }
    return !(anyPositive && anyNegative);
}

// The parent's matrix times the child's placement; most controls are not rotated, and for
// them this is a scaling of the parent's axes and one moved point.
Matrix4x4 Compose(const Matrix4x4& parent, const Transform& child) {
    const Quaternion rotation = child.localRotation();
    if (!(rotation == Quaternion::identity())) {
        return parent * Matrix4x4::TRS(child.localPosition(), rotation, child.localScale());
    }
    const Vector3 scale = child.localScale();
    const Vector3 origin = parent.MultiplyPoint(child.localPosition());
    Matrix4x4 m = parent;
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

// The scale of a node's axes in pixels per local unit.
float AxisScale(const Matrix4x4& m, int column) {
    return std::hypot(m.at(0, column), m.at(1, column));
}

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

bool IsPointerHandler(const Component* component) {
    return dynamic_cast<const IPointerDownHandler*>(component) != nullptr ||
           dynamic_cast<const IPointerClickHandler*>(component) != nullptr ||
           dynamic_cast<const IBeginDragHandler*>(component) != nullptr ||
           dynamic_cast<const IDragHandler*>(component) != nullptr ||
           dynamic_cast<const IScrollHandler*>(component) != nullptr ||
           dynamic_cast<const IPointerEnterHandler*>(component) != nullptr;
}

}  // namespace

// Text measures ------------------------------------------------------------------------------

Vector2 TextMeasureCache::Measure(const void* owner, int slot, const ScreenText& item,
                                  Renderer& renderer) {
    // Only what changes the set text's size counts; a text that moves is not measured again.
    ScreenText placement = item;
    placement.text = {};
    placement.anchor = {};
    placement.color = {};
    placement.rotationDegrees = 0;
    placement.clip = {};
    auto [it, inserted] = entries_.try_emplace(Key{owner, slot});
    Entry& entry = it->second;
    if (inserted || entry.text != item.text || !(entry.placement == placement)) {
        const TextLayout layout = renderer.MeasureText(item);
        entry.text.assign(item.text);
        entry.placement = placement;
        entry.size = {layout.width, layout.height};
    }
    entry.used = true;
    return entry.size;
}

void TextMeasureCache::Sweep() {
    std::erase_if(entries_, [](const auto& pair) { return !pair.second.used; });
    for (auto& pair : entries_) {
        pair.second.used = false;
    }
}

// Registry ---------------------------------------------------------------------------------

bool UISystem::Layer::blocksBelow() const {
    return canvas->modal || modalNode >= 0;
}

void UISystem::Register(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) {
        canvases_.push_back(&canvas);
    }
}

void UISystem::Unregister(Canvas& canvas) {
    std::erase(canvases_, &canvas);
    std::erase(sorted_, &canvas);
    // The snapshot may point into the canvas's objects; it is rebuilt before its next use.
    layers_.clear();
    nodes_.clear();
    uiDrawables_.clear();
    uiSelectables_.clear();
    index_.clear();
}

// The pass ------------------------------------------------------------------------------------

void UISystem::Refresh(Engine& engine) {
    nodes_.clear();
    layers_.clear();
    uiDrawables_.clear();
    uiSelectables_.clear();
    index_.clear();
    if (canvases_.empty()) {
        return;
    }
    Backend& backend = engine.backend();
    const Vector2 screen(static_cast<float>(backend.screenWidth()),
                         static_cast<float>(backend.screenHeight()));
    sorted_.assign(canvases_.begin(), canvases_.end());
    ObjectTree& tree = engine.tree();
    // Tree positions are unique, so the order is total (and sorting does not allocate).
    std::sort(sorted_.begin(), sorted_.end(), [&](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder) {
            return a->sortOrder < b->sortOrder;
        }
        return tree.TreeIndex(a->gameObject()) < tree.TreeIndex(b->gameObject());
    });
    for (Canvas* canvas : sorted_) {
        if (!canvas->gameObject().activeInHierarchy() ||
            canvas->gameObject().IsDestroyRequested()) {
            continue;
        }
        if (!canvas->enabled()) {
            CollectHidden(canvas->gameObject());
            continue;
        }
        canvas->Fit(screen);
        Layer layer;
        layer.canvas = canvas;
        layer.begin = static_cast<int>(nodes_.size());
        Collect(*canvas, canvas->gameObject());
        layer.end = static_cast<int>(nodes_.size());
        layers_.push_back(layer);
        Layout(layer.begin, layer.end, canvas->scale(), canvas->size(), backend.renderer());
        Finish(static_cast<int>(layers_.size()) - 1);
    }
    std::sort(uiDrawables_.begin(), uiDrawables_.end());
    std::sort(uiSelectables_.begin(), uiSelectables_.end());
    index_.clear();
    for (size_t i = 0; i < nodes_.size(); ++i) {
        index_.emplace_back(nodes_[i].object, static_cast<int>(i));
    }
    std::sort(index_.begin(), index_.end());
    if (--sweepCountdown_ <= 0) {
        measures_.Sweep();
        std::erase_if(kinds_, [](const auto& entry) { return !entry.second.used; });
        for (auto& entry : kinds_) {
            entry.second.used = false;
        }
        sweepCountdown_ = 300;
    }
}

void UISystem::Collect(Canvas& canvas, GameObject& root) {
    // Depth first; a node's subtree ends where the walk comes back up to it.
    const int rootIndex = static_cast<int>(nodes_.size());
    const auto visit = [&](auto& self, GameObject& object, int parent) -> void {
        if (!object.activeSelf() || object.IsDestroyRequested()) {
            return;
        }
        const int index = static_cast<int>(nodes_.size());
        const size_t drawablesBefore = uiDrawables_.size();
        nodes_.emplace_back();
        Node& node = nodes_.back();
        node.object = &object;
        node.parent = parent;
        Classify(node);
        if (index != rootIndex) {
            if (node.canvas != nullptr && node.canvas != &canvas) {
                // A layer of its own (or hidden).
                nodes_.pop_back();
                uiDrawables_.resize(drawablesBefore);
                return;
            }
        } else {
            node.rect = nullptr;  // the canvas places itself
        }
        node.hasBox = node.rect != nullptr || index == rootIndex;
        for (Transform* child : object.transform().children()) {
            self(self, child->gameObject(), index);
        }
        nodes_[static_cast<size_t>(index)].end = static_cast<int>(nodes_.size());
    };
    visit(visit, root, -1);
}

// What a disabled canvas holds is drawn by nobody.
void UISystem::CollectHidden(const GameObject& object) {
    if (!object.activeSelf()) {
        return;
    }
    for (const auto& component : object.components()) {
        if (dynamic_cast<const Drawable*>(component.get()) != nullptr) {
            uiDrawables_.push_back(component.get());
        }
    }
    for (const Transform* child : object.transform().children()) {
        if (child->gameObject().GetComponent<Canvas>() == nullptr) {
            CollectHidden(child->gameObject());
        }
    }
}

const UISystem::ComponentKind& UISystem::KindOf(Component& component) {
    auto [it, inserted] = kinds_.try_emplace(&component);
    ComponentKind& kind = it->second;
    if (inserted || kind.instance != component.GetInstanceID()) {
        kind = {};
        kind.instance = component.GetInstanceID();
        if (const auto* ui = dynamic_cast<const UIBehaviour*>(&component)) {
            kind.sort = ComponentKind::Sort::UI;
            kind.ui = ui->uiKind();
        } else if (typeid(component) == typeid(Text)) {
            kind.sort = ComponentKind::Sort::Text;
        } else if (typeid(component) == typeid(SpriteRenderer)) {
            kind.sort = ComponentKind::Sort::Sprite;
        } else {
            kind.handlesPointer = IsPointerHandler(&component);
            kind.drawable = dynamic_cast<const Drawable*>(&component) != nullptr;
            kind.particles = typeid(component) == typeid(ParticleEmitter);
        }
    }
    kind.used = true;
    return kind;
}

void UISystem::Classify(Node& node) {
    for (const auto& owned : node.object->components()) {
        Component* component = owned.get();
        if (!component->IsAlive()) {
            continue;
        }
        const ComponentKind& kind = KindOf(*component);
        if (kind.sort == ComponentKind::Sort::UI && kind.ui == UIKind::Canvas) {
            node.canvas = static_cast<Canvas*>(component);  // enabled or not
            continue;
        }
        if (!component->enabled()) {
            continue;
        }
        switch (kind.sort) {
            case ComponentKind::Sort::Text:
                node.text = static_cast<Text*>(component);
                uiDrawables_.push_back(component);
                continue;
            case ComponentKind::Sort::Sprite:
                node.sprite = static_cast<SpriteRenderer*>(component);
                uiDrawables_.push_back(component);
                continue;
            case ComponentKind::Sort::Other:
                node.handlesPointer = node.handlesPointer || kind.handlesPointer;
                // Of the other drawables only particles draw in canvas space; none of them is
                // left to the world's camera.
                if (kind.drawable) {
                    uiDrawables_.push_back(component);
                }
                if (kind.particles) {
                    node.particles = static_cast<ParticleEmitter*>(component);
                }
                continue;
            case ComponentKind::Sort::UI:
                break;
        }
        switch (kind.ui) {
            case UIKind::Canvas:
                break;
            case UIKind::Rect:
                node.rect = static_cast<UIRect*>(component);
                break;
            case UIKind::Image:
                node.image = static_cast<UIImage*>(component);
                uiDrawables_.push_back(component);
                break;
            case UIKind::Group:
                node.group = static_cast<CanvasGroup*>(component);
                break;
            case UIKind::Mask:
                node.mask = static_cast<RectMask*>(component);
                break;
            case UIKind::LayoutGroup:
                node.layout = static_cast<LayoutGroup*>(component);
                break;
            case UIKind::LayoutElement:
                node.element = static_cast<LayoutElement*>(component);
                break;
            case UIKind::SizeFitter:
                node.fitter = static_cast<ContentSizeFitter*>(component);
                break;
            case UIKind::SafeArea:
                node.safeArea = static_cast<SafeArea*>(component);
                break;
            case UIKind::ScrollView:
                node.scroll = static_cast<ScrollView*>(component);
                node.selectable = node.scroll;
                break;
            case UIKind::Selectable:
            case UIKind::Scrollbar:
                node.selectable = static_cast<Selectable*>(component);
                break;
        }
    }
}

// Layout ------------------------------------------------------------------------------------

namespace {

bool InLayout(const UISystem::Node& node) {
    return node.rect != nullptr && !(node.element != nullptr && node.element->ignoreLayout);
}
bool Controls(const LayoutGroup& group, int axis) {
    return axis == 0 ? group.controlChildWidth : group.controlChildHeight;
}
bool Expands(const LayoutGroup& group, int axis) {
    return axis == 0 ? group.childForceExpandWidth : group.childForceExpandHeight;
}
Vector2 PivotOf(const UISystem::Node& node) {
    return node.rect != nullptr ? node.rect->pivot : Vector2(0.5f, 0.5f);
}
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
    const float span = At(node.rect->anchorMax, axis) - At(node.rect->anchorMin, axis);
    return std::max(0.0f, span * available + At(node.rect->sizeDelta(), axis));
}

}  // namespace

void UISystem::Layout(int begin, int end, float scale, Vector2 canvasSize, Renderer& renderer) {
    Node& root = nodes_[static_cast<size_t>(begin)];
    root.box = {-canvasSize.x / 2, -canvasSize.y / 2, canvasSize.x, canvasSize.y};
    root.canvasOrigin = {};
    root.axisAligned = true;
    for (int axis = 0; axis < 2; ++axis) {
        Sizes(begin, end, axis, scale, renderer);
        Rectangles(begin, end, axis, scale, canvasSize);
    }
    Scrolls(begin, end, scale);
    Place(begin, end);
}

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
                    childMin = childPreferred = OwnSize(child, axis, 0);
                }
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
            minimum = ownMin >= 0 ? ownMin : minimum;
            preferred = ownPreferred >= 0 ? ownPreferred : preferred;
            flexible = ownFlexible >= 0 ? ownFlexible : flexible;
        }
        SetAt(node.minSize, axis, minimum);
        SetAt(node.preferredSize, axis, std::max(preferred, minimum));
        SetAt(node.flexibleSize, axis, flexible);
    }
}

void UISystem::Rectangles(int begin, int end, int axis, float scale, Vector2 canvasSize) {
    const SafeAreaInsets insets = SafeAreaInsets::Current();
    for (int i = begin; i < end; ++i) {
        Node& node = nodes_[static_cast<size_t>(i)];
        const Transform& transform = node.object->transform();
        if (i != begin) {
            const Node& parent = nodes_[static_cast<size_t>(node.parent)];
            if (node.hasBox && !node.driven[axis]) {
                const UIRect& rect = *node.rect;
                const float parentSize = parent.hasBox ? SizeOf(parent.box, axis) : 0;
                const float parentMin = -At(PivotOf(parent), axis) * parentSize;
                const float anchorMin = At(rect.anchorMin, axis);
                const float anchorMax = At(rect.anchorMax, axis);
                const float pivot = At(rect.pivot, axis);
                float low = parentMin + parentSize * anchorMin + At(rect.offsetMin, axis);
                float high = parentMin + parentSize * anchorMax + At(rect.offsetMax, axis);
                if (FitOn(node.fitter, axis) != ContentSizeFitter::Fit::Unconstrained) {
                    // The pivot stays where the anchors and offsets put it.
                    const float size = FitSize(node, axis);
                    const float at = low + (high - low) * pivot;
                    low = at - size * pivot;
                    high = low + size;
                }
                if (node.safeArea != nullptr && parent.axisAligned && scale > 0) {
                    const float canvasHalf = At(canvasSize, axis) / 2;
                    const float safeLow =
                        -canvasHalf + (axis == 0 ? insets.left : insets.bottom) / scale;
                    const float safeHigh =
                        canvasHalf - (axis == 0 ? insets.right : insets.top) / scale;
                    const float origin = At(parent.canvasOrigin, axis);
                    low = std::max(low, safeLow - origin);
                    high = std::max(low, std::min(high, safeHigh - origin));
                }
                SetSpan(node.box, axis, low, std::max(0.0f, high - low));
            }
            const Vector3 scaleLocal = transform.localScale();
            node.axisAligned = parent.axisAligned &&
                               transform.localRotation() == Quaternion::identity() &&
                               scaleLocal.x == 1 && scaleLocal.y == 1;
            const float local =
                node.hasBox
                    ? MinOf(node.box, axis) + At(PivotOf(node), axis) * SizeOf(node.box, axis)
                    : (axis == 0 ? transform.localPosition().x : transform.localPosition().y);
            SetAt(node.canvasOrigin, axis, At(parent.canvasOrigin, axis) + local);
        }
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
    const float innerLow = low + padLow;
    const float inner = std::max(0.0f, size - padLow - padHigh);
    children_.clear();
    for (int c = index + 1; c < groupNode.end; c = nodes_[static_cast<size_t>(c)].end) {
        if (InLayout(nodes_[static_cast<size_t>(c)])) {
            children_.push_back(c);
        }
    }
    if (children_.empty()) {
        return;
    }
    if (group.reverseArrangement) {
        std::reverse(children_.begin(), children_.end());
    }
    const bool controls = Controls(group, axis);
    const bool expands = Expands(group, axis);
    const float align = axis == 0 ? AlignX(group.childAlignment) : AlignY(group.childAlignment);
    const auto flexibleOf = [&](const Node& child) {
        const float flexible = At(child.flexibleSize, axis);
        return expands ? std::max(flexible, 1.0f) : flexible;
    };

    if (group.axis() != axis) {
        for (const int c : children_) {
            Node& child = nodes_[static_cast<size_t>(c)];
            float childSize = OwnSize(child, axis, inner);
            if (controls) {
                const float cap = flexibleOf(child) > 0 ? inner : At(child.preferredSize, axis);
                childSize = std::max(At(child.minSize, axis), std::min(inner, cap));
            }
            SetSpan(child.box, axis, innerLow + (inner - childSize) * align, childSize);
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
    const float available = inner - gaps;
    // Between minimum and preferred when space is short; beyond, shared by flexibility.
    const float shrink =
        totalPreferred > totalMin
            ? std::clamp((available - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f)
            : 1.0f;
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
    if (slotExtra > 0) {
        used = inner;
    }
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
            childLow = top - childSize;
        }
        SetSpan(child.box, axis, childLow, childSize);
        child.driven[axis] = true;
        cursor += slot + group.spacing;
    }
}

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
        contentNode.box.x += shift.x;
        contentNode.box.y += shift.y;
        // The bars' handles moved with the new position: place them by their new anchors.
        for (Scrollbar* bar : {view.verticalScrollbar.get(), view.horizontalScrollbar.get()}) {
            const UIRect* handle = bar != nullptr ? bar->handle.get() : nullptr;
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
            const Rect trackLocal(-trackPivot.x * track.box.width, -trackPivot.y * track.box.height,
                                  track.box.width, track.box.height);
            handleNode.box = handle->Resolve(trackLocal);
        }
    }
}

void UISystem::Place(int begin, int end) {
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
        const Vector3 position(node.box.x + pivot.x * node.box.width,
                               node.box.y + pivot.y * node.box.height, transform.localPosition().z);
        if (!(transform.localPosition() == position)) {
            transform.SetLocalPosition(position);
        }
    }
}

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
            node.world = Compose(parent.world, transform);
            alpha = parent.alpha;
            interactable = parent.interactable;
            raycast = parent.raycast;
            node.clipped = parent.clipped || parent.mask != nullptr;
            if (parent.mask != nullptr) {
                node.clip =
                    parent.clipped ? Intersection(parent.clip, parent.bounds) : parent.bounds;
            } else {
                node.clip = parent.clip;
            }
        }
        if (const CanvasGroup* group = node.group) {
            alpha = (group->ignoreParentGroups ? 1.0f : alpha) * group->alpha;
            interactable = (group->ignoreParentGroups || interactable) && group->interactable;
            raycast = (group->ignoreParentGroups || raycast) && group->blocksRaycasts;
            if (group->modal) {
                layer.modalNode = i;
            }
        }
        node.alpha = std::clamp(alpha, 0.0f, 1.0f);
        node.interactable = interactable;
        node.raycast = raycast;
        if (node.hasBox) {
            const Rect r = transform.rect();
            node.corners = {node.world.MultiplyPoint({r.xMin(), r.yMin(), 0}).xy(),
                            node.world.MultiplyPoint({r.xMin(), r.yMax(), 0}).xy(),
                            node.world.MultiplyPoint({r.xMax(), r.yMax(), 0}).xy(),
                            node.world.MultiplyPoint({r.xMax(), r.yMin(), 0}).xy()};
        } else {
            node.corners.fill(node.world.MultiplyPoint({0, 0, 0}).xy());
        }
        node.bounds = RectAround(node.corners);
        node.visible =
            node.alpha > 0.002f && (!node.clipped || (node.clip.width > 0 && node.clip.height > 0));
        MouseFilter filter = node.rect != nullptr ? node.rect->mouseFilter : MouseFilter::Auto;
        if (filter == MouseFilter::Auto) {
            filter = node.image != nullptr || node.selectable != nullptr || node.handlesPointer
                         ? MouseFilter::Stop
                         : MouseFilter::Ignore;
        }
        node.filter = filter;
        if (node.selectable != nullptr) {
            uiSelectables_.push_back(node.selectable);
            node.selectable->RefreshState(node.interactable);
        }
    }
}

// Queries ------------------------------------------------------------------------------------

bool UISystem::HitTest(Vector2 screen, std::vector<UIHit>& out) const {
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
        for (int i = layer->end - 1; i >= layer->begin; --i) {
            const Node& node = nodes_[static_cast<size_t>(i)];
            if (node.hasBox && node.raycast && node.filter != MouseFilter::Ignore &&
                node.bounds.width > 0 && node.bounds.height > 0 && node.bounds.Contains(screen) &&
                (!node.clipped || node.clip.Contains(screen)) && InsideQuad(node.corners, screen)) {
                out.push_back({node.object, node.filter, i});
                if (node.filter == MouseFilter::Stop) {
                    return true;
                }
            }
            if (i == layer->modalNode) {
                return true;
            }
        }
        if (layer->canvas->modal) {
            return true;
        }
    }
    return false;
}

UISystem::Placement UISystem::Locate(const GameObject& object) const {
    const auto byObject = [](const std::pair<const GameObject*, int>& entry,
                             const GameObject* key) { return entry.first < key; };
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        const GameObject* candidate = &t->gameObject();
        const auto found = std::lower_bound(index_.begin(), index_.end(), candidate, byObject);
        if (found == index_.end() || found->first != candidate) {
            continue;
        }
        const int node = found->second;
        for (size_t layer = 0; layer < layers_.size(); ++layer) {
            if (node >= layers_[layer].begin && node < layers_[layer].end) {
                return {static_cast<int>(layer), node};
            }
        }
    }
    return {};
}

int UISystem::blockingLayer() const {
    for (int layer = static_cast<int>(layers_.size()) - 1; layer >= 0; --layer) {
        if (layers_[static_cast<size_t>(layer)].blocksBelow()) {
            return layer;
        }
    }
    return -1;
}

bool UISystem::Reachable(const Placement& place) const {
    const int blocking = blockingLayer();
    if (blocking < 0 || place.layer > blocking) {
        return true;
    }
    if (place.layer < blocking) {
        return false;
    }
    const Layer& layer = layers_[static_cast<size_t>(blocking)];
    return layer.canvas->modal || place.node >= layer.modalNode;
}

bool UISystem::DrawsComponent(const Component* component) const {
    return std::binary_search(uiDrawables_.begin(), uiDrawables_.end(), component);
}

bool UISystem::HasSelectable(const Selectable* selectable) const {
    return std::binary_search(uiSelectables_.begin(), uiSelectables_.end(), selectable);
}

// Drawing -------------------------------------------------------------------------------------

ScreenText UISystem::TextItemOf(const Node& node, const Text& text) {
    ScreenText item;
    item.text = text.text;
    item.color = text.color;
    item.alignment = text.alignment;
    item.bold = text.bold;
    item.overflow = text.overflow;
    const float scaleX = AxisScale(node.world, 0);
    const float scaleY = AxisScale(node.world, 1);
    item.pixelHeight = text.fontSize * scaleY;
    item.rotationDegrees =
        std::atan2(node.world.at(1, 0), node.world.at(0, 0)) * 180.0f / std::numbers::pi_v<float>;
    if (node.hasBox) {
        const Rect r = node.object->transform().rect();
        const float edge = text.alignment == TextAlignment::Left    ? r.xMin()
                           : text.alignment == TextAlignment::Right ? r.xMax()
                                                                    : r.center().x;
        item.anchor = node.world.MultiplyPoint({edge, r.center().y, 0}).xy();
        item.wrapWidth = r.width * scaleX;
        item.boxHeight = r.height * scaleY;
    } else {
        item.anchor = node.world.MultiplyPoint({0, 0, 0}).xy();
    }
    return item;
}

void UISystem::Draw(DrawList& list, std::vector<DrawnItem>& drawn, const Selectable* focused,
                    bool focusVisible) {
    const GameObject* focusObject =
        focused != nullptr && focusVisible ? &focused->gameObject() : nullptr;
    for (const Layer& layer : layers_) {
        const Node* ring = nullptr;
        for (int i = layer.begin; i < layer.end; ++i) {
            const Node& node = nodes_[static_cast<size_t>(i)];
            if (!node.visible) {
                continue;
            }
            const ScreenClip clip{node.clip, node.clipped};
            const bool culled = node.clipped && node.hasBox && !Overlaps(node.bounds, node.clip);
            const Rect shown = node.clipped ? Intersection(node.bounds, node.clip) : node.bounds;
            const float pixels = std::min(AxisScale(node.world, 0), AxisScale(node.world, 1));
            if (node.object == focusObject && node.hasBox && !culled) {
                ring = &node;
            }
            if (const UIImage* image = node.image; image != nullptr && node.hasBox && !culled) {
                ScreenQuad quad;
                quad.corners = node.corners;
                quad.color = Faded(Multiply(image->color, image->tint), node.alpha);
                quad.shape =
                    image->shape == SpriteShape::RoundedRectangle && image->cornerRadius <= 0
                        ? SpriteShape::Rectangle
                        : image->shape;
                quad.cornerRadius = image->cornerRadius * pixels;
                if (image->gradientBottom) {
                    quad.gradientBottom =
                        Faded(Multiply(*image->gradientBottom, image->tint), node.alpha);
                }
                quad.outlineColor = Faded(Multiply(image->outlineColor, image->tint), node.alpha);
                quad.outlineWidth = image->outlineWidth * pixels;
                quad.clip = clip;
                const bool fills =
                    quad.color.a > 0 || (quad.gradientBottom && quad.gradientBottom->a > 0);
                if (fills || (quad.outlineWidth > 0 && quad.outlineColor.a > 0)) {
                    list.AddQuad(quad);
                    drawn.push_back({image, shown});
                }
            }
            if (const SpriteRenderer* sprite = node.sprite;
                sprite != nullptr && sprite->sprite && sprite->color.a > 0) {
                const Vector2 half = sprite->sprite->size * 0.5f;
                ScreenQuad quad;
                quad.corners = {node.world.MultiplyPoint({-half.x, -half.y, 0}).xy(),
                                node.world.MultiplyPoint({-half.x, half.y, 0}).xy(),
                                node.world.MultiplyPoint({half.x, half.y, 0}).xy(),
                                node.world.MultiplyPoint({half.x, -half.y, 0}).xy()};
                const Rect bounds = RectAround(quad.corners);
                if (!node.clipped || Overlaps(bounds, node.clip)) {
                    quad.color = Faded(sprite->color, node.alpha);
                    quad.shape = sprite->sprite->shape;
                    quad.cornerRadius = sprite->sprite->cornerRadius * pixels;
                    if (sprite->gradientBottom) {
                        quad.gradientBottom = Faded(*sprite->gradientBottom, quad.color.a);
                    }
                    if (sprite->outlineWidth > 0) {
                        quad.outlineColor = Faded(sprite->outlineColor, quad.color.a);
                        quad.outlineWidth = sprite->outlineWidth * pixels;
                    }
                    quad.clip = clip;
                    list.AddQuad(quad);
                    drawn.push_back(
                        {sprite, node.clipped ? Intersection(bounds, node.clip) : bounds});
                }
            }
            if (const ParticleEmitter* emitter = node.particles;
                emitter != nullptr && emitter->IsVisible() && node.alpha > 0) {
                emitter->AppendScreenDrawItems(list, node.alpha);
            }
            if (const Text* text = node.text;
                text != nullptr && !text->text.empty() && text->color.a > 0 && !culled) {
                ScreenText item = TextItemOf(node, *text);
                if (item.pixelHeight >= 0.5f) {
                    item.color = Faded(item.color, node.alpha);
                    item.clip = clip;
                    list.AddText(item);
                    drawn.push_back({text, shown});
                }
            }
        }
        if (ring != nullptr && layer.canvas->focusRing.enabled) {
            DrawFocusRing(list, *ring, layer.canvas->focusRing, layer.canvas->scale());
        }
    }
}

void UISystem::DrawFocusRing(DrawList& list, const Node& node, const FocusRingStyle& style,
                             float scale) const {
    const float grow = (style.padding + style.width) * scale;
    const Rect r = node.bounds;
    ScreenQuad quad;
    quad.corners = {
        Vector2(r.xMin() - grow, r.yMin() - grow), Vector2(r.xMin() - grow, r.yMax() + grow),
        Vector2(r.xMax() + grow, r.yMax() + grow), Vector2(r.xMax() + grow, r.yMin() - grow)};
    quad.color = Color::clear();
    quad.shape = style.cornerRadius > 0 ? SpriteShape::RoundedRectangle : SpriteShape::Rectangle;
    quad.cornerRadius = style.cornerRadius * scale;
    quad.outlineColor = Faded(style.color, node.alpha);
    quad.outlineWidth = style.width * scale;
    quad.clip = {node.clip, node.clipped};
    list.AddQuad(quad);
}

}  // namespace vorra::engine
