/*
 * Answers which controls lie under a screen point and which of them input may reach while
 * something modal is open. HitTest walks layers and nodes from last to first, the reverse of the
 * drawing order, and collects hits until something stops the pointer. Locate turns an object into
 * a layer and node, which Reachable compares with the topmost blocking layer. All of it reads the
 * nodes, clips and modal indices that the layout pass left behind.
 */
#include "platform/engine/ui/ui_system.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/visibility.h"

namespace vorra::engine {
namespace {

// Inside a convex quadrilateral, whichever way round its corners go (a mirrored control
// turns them).
bool InsideQuad(const std::array<Vector2, 4>& c, Vector2 p) {
    bool anyPositive = false;
    bool anyNegative = false;
    for (size_t i = 0; i < 4; ++i) {
        const Vector2 a = c[i];
        const Vector2 b = c[(i + 1) % 4];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // A zero product sets neither flag, so a point on an edge is inside. Four equal corners
        // would accept every point, which is why HitTest first asks for bounds with an area.
        anyPositive = anyPositive || cross > 0;
        anyNegative = anyNegative || cross < 0;
    }
    return !(anyPositive && anyNegative);
}

}  // namespace

// Hit tests and what input reaches -----------------------------------------------------------

bool UISystem::Layer::blocksBelow() const {
    return canvas->modal || modalNode >= 0;
}

// Appends hits to `out`, front first. True means the pointer was stopped, which a modal node or
// canvas does even with no hit; false means it passes through the UI.
bool UISystem::HitTest(Vector2 screen, std::vector<UIHit>& out) const {
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
        for (int i = layer->end - 1; i >= layer->begin; --i) {
            const Node& node = nodes_[static_cast<size_t>(i)];
            if (node.hasBox && node.raycast && node.filter != MouseFilter::Ignore &&
                node.bounds.width > 0 && node.bounds.height > 0 && node.bounds.Contains(screen) &&
                (!node.clipped || node.clip.Contains(screen)) && InsideQuad(node.corners, screen) &&
                CouldBeSeen(*node.object)) {
                out.push_back({node.object, node.filter, i});
                if (node.filter == MouseFilter::Stop) {
                    return true;
                }
            }
            // Descendants have higher indices than their parent, so a modal node's own content has
            // been tested by now. What comes earlier in the layer, and all layers below, stay
            // unreached.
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
        // Needs `index_` sorted by object pointer. An object without a node takes the place of its
        // nearest ancestor that has one.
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

// If layer 1 of three blocks, layer 2 is reachable and layer 0 is not. Within layer 1, a modal
// canvas admits every node, a modal group those from its own index on.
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

}  // namespace vorra::engine
