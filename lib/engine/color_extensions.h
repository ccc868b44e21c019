/*
 * Builds a new colour with another alpha; the argument is taken by value, so the caller's colour
 * stays unchanged.
 */
#pragma once

#include "platform/engine/math/color.h"

namespace kiv::engine {

class ColorExtensions {
  public:
    static ::vorra::engine::Color setAlpha(::vorra::engine::Color color, float alpha) {
        return {color.r, color.g, color.b, alpha};
    }
};

}  // namespace kiv::engine
