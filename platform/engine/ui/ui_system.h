#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/engine/math/geometry.h"
#include "platform/engine/math/matrix.h"
#include "platform/engine/math/vector.h"
#include "platform/engine/ui/ui_rect.h"

namespace vorra::engine {

class Canvas;
class CanvasGroup;
class Component;
class ContentSizeFitter;
class DrawList;
class Engine;
class GameObject;
class LayoutElement;
class LayoutGroup;
class ParticleEmitter;
class RectMask;
class SafeArea;
class ScrollView;
class Selectable;
class SpriteRenderer;
class Text;
class Transform;
class UIImage;
struct DrawnItem;
struct FocusRingStyle;

// The sizes texts take when set, remembered per text component so that layout and the record
// of what was drawn measure a text again only when its characters, size or box change.
class TextMeasureCache {
  public:
    // The laid-out size in pixels of `item` as the renderer would draw it.
    Vector2 Measure(const void* owner, int slot, const ScreenText& item, Renderer& renderer);
    // Forgets what was not asked for since the last call.
    void Sweep();

  private:
    struct Entry {
        std::string text;
        ScreenText placement;  // without its characters
        Vector2 size;
        bool used = false;
    };
    struct Key {
        const void* owner;
        int slot;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const {
            return std::hash<const void*>()(key.owner) ^ static_cast<size_t>(key.slot);
        }
    };
    std::unordered_map<Key, Entry, KeyHash> entries_;
};

// A control under the pointer.
struct UIHit {
    GameObject* object;
    MouseFilter filter;
    int node;
};

// The screen-space layer stack: every enabled Canvas, fitted to the screen, its controls laid
// out and flattened into one list per frame that drawing, hit tests and keyboard navigation
// share. Refresh does the whole pass: it fits each canvas, walks its active subtree once
// (nested canvases are layers of their own), runs the layout (anchors, layout groups, content
// size fitters, safe areas, scroll positions) in two passes per axis (sizes from the leaves
// up, then rectangles from the canvas down; widths before heights, so a text's height is
// measured at its final width), writes each control's rectangle and position into its
// transform, and works out each control's screen corners, clip, opacity, interactability and
// pointer filter. Between refreshes the lists describe the last frame.
class UISystem {
  public:
    // A control at this opacity or below is not drawn.
    static constexpr float MIN_VISIBLE_ALPHA = 0.002f;

    struct Node {
        GameObject* object = nullptr;
        int parent = -1;  // in the same layer; -1 for a canvas's own object
        int end = 0;      // one past the last descendant
        UIRect* rect = nullptr;
        UIImage* image = nullptr;
        Text* text = nullptr;
        SpriteRenderer* sprite = nullptr;
        ParticleEmitter* particles = nullptr;
        CanvasGroup* group = nullptr;
        RectMask* mask = nullptr;
        LayoutGroup* layout = nullptr;
        LayoutElement* element = nullptr;
        ContentSizeFitter* fitter = nullptr;
        SafeArea* safeArea = nullptr;
        ScrollView* scroll = nullptr;
        Selectable* selectable = nullptr;
        Canvas* canvas = nullptr;  // on the node's object, enabled or not
        bool handlesPointer = false;
        bool hasBox = false;  // laid out as a rectangle (a UIRect, or the canvas itself)

        // Layout, in canvas units: the minimum, preferred and flexible sizes, and the
        // rectangle in the parent's rectangle space.
        Vector2 minSize;
        Vector2 preferredSize;
        Vector2 flexibleSize;
        Rect box;
        bool driven[2] = {false, false};
        Vector2 canvasOrigin;  // the node's origin in the canvas's space
        bool axisAligned = true;

        // On screen (pixels, origin bottom-left).
        Matrix4x4 world;
        std::array<Vector2, 4> corners{};
        Rect bounds;
        Rect clip;
        bool clipped = false;
        float alpha = 1;
        bool interactable = true;
        bool raycast = true;
        bool visible = true;
        MouseFilter filter = MouseFilter::Ignore;
    };
    struct Layer {
        Canvas* canvas = nullptr;
        int begin = 0;  // its nodes in nodes()
        int end = 0;
        // The topmost active modal group's node, or -1; a modal canvas blocks as a whole.
        int modalNode = -1;
        bool blocksBelow() const;
    };
    // Where an object sits in the layer stack.
    struct Placement {
        int layer = -1;  // -1: in the world
        int node = -1;
    };

    // Canvases register from their first activation to their destruction; the enabled and
    // active ones are layers.
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    bool empty() const { return canvases_.empty(); }

    void Refresh(Engine& engine);
    const std::vector<Layer>& layers() const { return layers_; }  // bottom to top
    const std::vector<Node>& nodes() const { return nodes_; }

    // The controls under a screen point that the player could see (CouldBeSeen), topmost
    // first, ending at the first that stops the pointer; returns whether what lies below (lower
    // layers, the world) is cut off, by a control that stops the pointer or by a modal layer.
    bool HitTest(Vector2 screen, std::vector<UIHit>& out) const;
    Placement Locate(const GameObject& object) const;
    // The layer below which nothing gets input (a modal canvas or group), or -1.
    int blockingLayer() const;
    // Whether input can reach this place: it is not under a modal layer or group.
    bool Reachable(const Placement& place) const;
    // Drawn by a canvas rather than by the world pass.
    bool DrawsComponent(const Component* component) const;
    // A widget under a canvas (whose state the pass keeps up to date).
    bool HasSelectable(const Selectable* selectable) const;

    // Appends every layer's graphics and texts bottom to top, with the focus ring of
    // `focused` when it is shown, and records what was drawn.
    void Draw(DrawList& list, std::vector<DrawnItem>& drawn, const Selectable* focused,
              bool focusVisible);

    TextMeasureCache& measures() { return measures_; }
    // The screen item of a text under a canvas, as drawn (without opacity and clip).
    static ScreenText TextItemOf(const Node& node, const Text& text);

  private:
    // What a component is for the pass, found out once per component (the instance id tells
    // a new component from one that took a destroyed one's place).
    struct ComponentKind {
        enum class Sort : uint8_t { UI, Text, Sprite, Other };
        int instance = 0;
        Sort sort = Sort::Other;
        UIKind ui = UIKind::Rect;
        bool handlesPointer = false;
        bool drawable = false;
        bool particles = false;  // a ParticleEmitter, the one other drawable a canvas draws
        bool used = false;
    };
    const ComponentKind& KindOf(Component& component);
    void Collect(Canvas& canvas, GameObject& root);
    void CollectHidden(const GameObject& object);
    void Classify(Node& node);
    void Layout(int begin, int end, float scale, Vector2 canvasSize, Renderer& renderer);
    void Sizes(int begin, int end, int axis, float scale, Renderer& renderer);
    void Rectangles(int begin, int end, int axis, float scale, Vector2 canvasSize);
    void Arrange(int index, int axis);
    void Scrolls(int begin, int end, float scale);
    void Place(int begin, int end);
    void Finish(int layer);
    Vector2 TextSize(const Node& node, float width, float scale, Renderer& renderer, int slot);
    void DrawFocusRing(DrawList& list, const Node& node, const FocusRingStyle& style,
                       float scale) const;

    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> sorted_;
    std::vector<Layer> layers_;
    std::vector<Node> nodes_;
    std::vector<int> children_;                             // scratch for layout groups
    std::vector<const Component*> uiDrawables_;             // sorted
    std::vector<const Selectable*> uiSelectables_;          // sorted
    std::vector<std::pair<const GameObject*, int>> index_;  // node of each object, sorted
    TextMeasureCache measures_;
    std::unordered_map<const Component*, ComponentKind> kinds_;
    int sweepCountdown_ = 0;
};

}  // namespace vorra::engine
