/*
 * Spreads a row's children along the x axis in sibling order. LayoutChildren measures the area and
 * the cards, derives one step and one starting offset for the whole row, and hands each target to
 * TranslateTransform. The other methods change the parent or the sibling order first and then have
 * it place the row without animation.
 */
#include "table/cards/horizontal_card_layout2.h"

#include <vector>

#include "lib/rect_transform_extensions.h"
#include "platform/engine/game_object.h"
#include "platform/engine/sprite_renderer.h"

using vorra::engine::SpriteRenderer;
using vorra::engine::Transform;
using vorra::engine::Vector2;
using vorra::engine::Vector3;

void HorizontalCardLayout2::LayoutChildren(bool animate) {
    const std::vector<Transform*> children = transform().children();
    const int n = static_cast<int>(children.size());
    if (n == 0) {
        return;
    }
    const Vector2 size = RectTransformExtensions::WorldSize(transform());
    const float width = size.x;
    const float height = size.y;
    float total = 0;
    for (const Transform* child : children) {
        if (const SpriteRenderer* sprite = SizingSprite(*child)) {
            total += ScaledWidth(*sprite, height);
        }
    }
    // Every child counts here, but one without a sizing sprite adds no width, which lowers the
    // average.
    const float average = total / static_cast<float>(n);
    float step = 0;
    float first = average / 2;
    if (width > total) {
        step = average;
        first = average / 2 + (width - total) / 2;
    } else if (n >= 2) {
        // Six cards 2 wide in a width of 10: the step is (10 - 2) / 5 = 1.6, so the centres run
        // from 1 to 9 and the outer edges meet the area's. A lone card keeps step 0, which avoids
        // a division by zero.
        step = (width - average) / static_cast<float>(n - 1);
    }
    const Vector3 centre = transform().position();
    for (int i = 0; i < n; ++i) {
        const Vector3 target{centre.x - width / 2 + first + static_cast<float>(i) * step, centre.y,
                             centre.z - static_cast<float>(i + 1)};
        TranslateTransform(*children[static_cast<size_t>(i)], target, average, height, animate);
    }
}

void HorizontalCardLayout2::InsertChild(Transform& child, Vector3 pos) {
    Transform& self = transform();
    // -1 matches no index, so a card from another parent always triggers the layout below.
    const int oldIndex = child.parent() == &self ? child.GetSiblingIndex() : -1;
    int newIndex = 0;
    for (int i = self.childCount() - 1; i >= 0; --i) {
        if (self.GetChild(i)->position().x <= pos.x) {
            newIndex = i + 1;
            break;
        }
    }
    if (child.parent() != &self) {
        child.SetParent(&self, true);
    }
    child.SetSiblingIndex(newIndex);
    if (child.GetSiblingIndex() != oldIndex) {
        LayoutChildren(false);
    }
}

void HorizontalCardLayout2::PrependChild(Transform& child) {
    if (child.parent() != &transform()) {
        child.SetParent(&transform(), true);
    }
    child.SetAsFirstSibling();
    LayoutChildren(false);
}

void HorizontalCardLayout2::AppendChild(Transform& child) {
    if (child.parent() != &transform()) {
        child.SetParent(&transform(), true);
    } else {
        child.SetAsLastSibling();
    }
    LayoutChildren(false);
}
