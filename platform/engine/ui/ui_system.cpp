#include "platform/engine/ui/ui_system.h"

#include <algorithm>

#include "platform/engine/backend.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object_tree.h"
#include "platform/engine/ui/canvas.h"

namespace vorra::engine {

// The pass, phase by phase, is in ui_collect.cpp (the walk of each canvas and what its
// controls are), ui_layout_pass.cpp (sizes, rectangles, transforms and screen corners),
// ui_hit_test.cpp (what input reaches) and ui_draw.cpp (the draw list).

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

// Drawn and widget queries ----------------------------------------------------------------

bool UISystem::DrawsComponent(const Component* component) const {
    return std::binary_search(uiDrawables_.begin(), uiDrawables_.end(), component);
}

bool UISystem::HasSelectable(const Selectable* selectable) const {
    return std::binary_search(uiSelectables_.begin(), uiSelectables_.end(), selectable);
}

}  // namespace vorra::engine
