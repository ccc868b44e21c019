#include "table/cards/staple_layout.h"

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

void StapleLayout::InsertChild(Transform& child, Vector3 /*pos*/) {
    if (child.parent() != &transform()) {
        child.SetParent(&transform(), true);
    } else {
        child.SetAsLastSibling();
    }
    LayoutChildren(false);
}
