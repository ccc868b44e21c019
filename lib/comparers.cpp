/*
 * Compares two scene components by depth into a three-way result, settling the missing, destroyed
 * and NaN cases before the numbers.
 */
#include "lib/comparers.h"

#include <cmath>

#include "platform/engine/game_object.h"

const ComponentComparer Comparers::Z_POS_COMPARER_ASCENDING{};

int ComponentComparer::Compare(const vorra::engine::Component* x,
                               const vorra::engine::Component* y) const {
    const bool hasX = x != nullptr && x->IsAlive();
    const bool hasY = y != nullptr && y->IsAlive();
    if (!hasX || !hasY) {
        return hasX == hasY ? 0 : (hasX ? -1 : 1);
    }
    const float zx = x->transform().position().z;
    const float zy = y->transform().position().z;
    // A NaN would otherwise compare equal to every number, which breaks the consistent order
    // std::sort relies on.
    if (std::isnan(zx) || std::isnan(zy)) {
        return std::isnan(zx) == std::isnan(zy) ? 0 : (std::isnan(zx) ? -1 : 1);
    }
    return zx < zy ? -1 : (zx > zy ? 1 : 0);
}
