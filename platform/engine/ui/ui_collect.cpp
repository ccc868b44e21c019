/*
 * Flattens a canvas's object tree into nodes_ and records what each object carries. Collect walks
 * the tree depth first, and Classify fills a node's slots from its components, using the kinds
 * that KindOf caches per component. Drawables met on the way go into uiDrawables_, which marks
 * them as belonging to the UI and not to the world's camera. CollectHidden does only that last
 * part, without making nodes. Nested canvases are left out of both walks, as each is a layer of
 * its own.
 */
#include "platform/engine/ui/ui_system.h"

#include <typeinfo>

#include "platform/engine/capabilities.h"
#include "platform/engine/game_object.h"
#include "platform/engine/particle_emitter.h"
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

// Asked only for components that are neither UI behaviours nor plain Text or SpriteRenderer;
// selectable widgets reach their node through its selectable slot instead.
bool IsPointerHandler(const Component* component) {
    return dynamic_cast<const IPointerDownHandler*>(component) != nullptr ||
           dynamic_cast<const IPointerClickHandler*>(component) != nullptr ||
           dynamic_cast<const IBeginDragHandler*>(component) != nullptr ||
           dynamic_cast<const IDragHandler*>(component) != nullptr ||
           dynamic_cast<const IScrollHandler*>(component) != nullptr ||
           dynamic_cast<const IPointerEnterHandler*>(component) != nullptr;
}

}  // namespace

// Collect ------------------------------------------------------------------------------------

void UISystem::Collect(Canvas& canvas, GameObject& root) {
    // Depth first; a node's subtree ends where the walk comes back up to it.
    const int rootIndex = static_cast<int>(nodes_.size());
    // Parents come before their children, and a subtree fills the indices from its node up to, but
    // not including, end. For a root with children A and C, where A holds B, the order is root 0,
    // A 1, B 2, C 3, and the ends are 4, 3, 3, 4.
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
                // Classify has already listed this object's drawables, so they are taken back
                // along with the node; they belong to the nested canvas.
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
        // Indexed afresh because visiting the children may have grown nodes_ and left the node
        // reference dangling.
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
        // Unlike Classify this ignores whether a component is enabled, and it lists a component
        // once even if it could fill several roles.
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
    // The cache is keyed by address, and a new component can be allocated where a destroyed one
    // was. A different instance ID reveals that, and the entry is worked out again.
    if (inserted || kind.instance != component.GetInstanceID()) {
        kind = {};
        kind.instance = component.GetInstanceID();
        if (const auto* ui = dynamic_cast<const UIBehaviour*>(&component)) {
            kind.sort = ComponentKind::Sort::UI;
            kind.ui = ui->uiKind();
        } else if (typeid(component) == typeid(Text)) {
            // typeid matches the exact type, so a class derived from Text would land in the last
            // branch and be treated as a general drawable.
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

// Each slot holds one pointer, so with two enabled components of the same kind the later one wins;
// only handlesPointer adds up over all of them. The static casts rely on every UI class passing
// its own kind to UIBehaviour.
void UISystem::Classify(Node& node) {
    for (const auto& owned : node.object->components()) {
        Component* component = owned.get();
        if (!component->IsAlive()) {
            continue;
        }
        const ComponentKind& kind = KindOf(*component);
        if (kind.sort == ComponentKind::Sort::UI && kind.ui == UIKind::Canvas) {
            // Recorded before the enabled check because Collect has to stop at a nested canvas
            // even when it is switched off.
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
            // Dealt with before the switch; the case is here to cover the whole enum.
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
                // A scroll view takes focus and input as well, so it fills both slots.
                node.selectable = node.scroll;
                break;
            case UIKind::Selectable:
            case UIKind::Scrollbar:
                // A scroll bar needs no slot of its own, since its scroll view sets its size and
                // value in ApplyLayout.
                node.selectable = static_cast<Selectable*>(component);
                break;
        }
    }
}

}  // namespace vorra::engine
