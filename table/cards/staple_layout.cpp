/*
 * Piles its children on one spot, later siblings nearer the camera, and marks the cards hidden in
 * the pile as covered. LayoutChildren sets the targets, while LateUpdate judges by where the cards
 * are now, so a card still away from the spot hides nothing. covered_ remembers the marked cards,
 * so that they can be released when they leave or the layout is disabled.
 */
#include "table/cards/staple_layout.h"

#include <cmath>
#include <vector>

#include "lib/rect_transform_extensions.h"
#include "platform/engine/game_object.h"

using vorra::engine::Transform;
using vorra::engine::Vector2;
using vorra::engine::Vector3;

void StapleLayout::LayoutChildren(bool animate) {
    const Vector2 size = RectTransformExtensions::WorldSize(transform());
    const Vector3 centre = transform().position();
    const std::vector<Transform*> children = transform().children();
    for (size_t i = 0; i < children.size(); ++i) {
        const Vector3 target{centre.x, centre.y, centre.z - static_cast<float>(i + 1)};
        TranslateTransform(*children[i], target, size.x, size.y, animate);
    }
}

void StapleLayout::LateUpdate() {
    const Transform& stack = transform();
    // Cards that left the stack, or that are no longer covered, are let go.
    std::erase_if(covered_, [&stack](const vorra::engine::Ref<CardController2>& ref) {
        CardController2* card = ref.get();
        if (card == nullptr) {
            return true;
        }
        if (card->transform().parent() != &stack) {
            card->SetCovered(false);
            return true;
        }
        // A card uncovered by the walk below stays listed until the next LateUpdate, which drops
        // it here before the walk could add it again.
        return !card->Covered();
    });
    // From the top down: once a resting opaque card lies on the spot, every card on the spot
    // beneath it at the same scale is hidden by it.
    const Vector3 centre = stack.position();
    const auto onSpot = [&centre](const Transform& card) {
        const Vector3 at = card.position();
        return std::fabs(at.x - centre.x) <= POSITION_PRECISION &&
               std::fabs(at.y - centre.y) <= POSITION_PRECISION;
    };
    bool hidden = false;
    Vector3 coverScale;
    const std::vector<Transform*>& children = stack.children();
    // With A, B and C from bottom to top and C still off the spot, a resting opaque B hides A; B
    // is covered only once C rests there too, opaque and at the same scale.
    for (size_t i = children.size(); i-- > 0;) {
        const Transform& child = *children[i];
        CardController2* card = child.gameObject().GetComponent<CardController2>();
        if (card == nullptr || !child.gameObject().activeSelf()) {
            continue;
        }
        const bool resting = onSpot(child);
        const Vector3 scale = child.lossyScale();
        const bool cover = hidden && resting &&
                           std::fabs(scale.x - coverScale.x) <= SCALE_PRECISION &&
                           std::fabs(scale.y - coverScale.y) <= SCALE_PRECISION;
        if (cover && !card->Covered()) {
            card->SetCovered(true);
            covered_.emplace_back(card);
        } else if (!cover && card->Covered()) {
            card->SetCovered(false);
        }
        // The topmost such card alone sets the scale that the cards beneath are compared with.
        if (!hidden && resting && card->IsOpaque()) {
            hidden = true;
            coverScale = scale;
        }
    }
}

void StapleLayout::OnDisable() {
    UncoverAll();
}

void StapleLayout::UncoverAll() {
    // Cards already due for destruction are left untouched, but their entries go too.
    for (const auto& ref : covered_) {
        if (CardController2* card = ref.get();
            card != nullptr && !card->gameObject().IsDestroyRequested()) {
            card->SetCovered(false);
        }
    }
    covered_.clear();
}

// The position is ignored: a card already in the pile moves to the top.
void StapleLayout::InsertChild(Transform& child, Vector3 /*pos*/) {
    if (child.parent() != &transform()) {
        child.SetParent(&transform(), true);
    } else {
        child.SetAsLastSibling();
    }
    LayoutChildren(false);
}
