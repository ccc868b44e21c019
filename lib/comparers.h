#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

// Orders scene components by the world z of their positions, nearest the camera (smallest z)
// first; absent or destroyed components go last, and a NaN z sorts before every number.
class ComponentComparer {
  public:
    int Compare(const vorra::engine::Component* x, const vorra::engine::Component* y) const;
    template <class T>
    int Compare(const vorra::engine::Ref<T>& x, const vorra::engine::Ref<T>& y) const {
        return Compare(x.get(), y.get());
    }
    // For std::sort.
    template <class T>
    bool operator()(const T& x, const T& y) const {
        return Compare(x, y) < 0;
    }
};

class Comparers {
  public:
    static const ComponentComparer Z_POS_COMPARER_ASCENDING;
};
