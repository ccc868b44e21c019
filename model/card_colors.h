#pragma once

#include <array>
#include <cstdint>

namespace Marlix {

// Display colours of the cards by colour number: 0 tuned joker, 1 red, 2 yellow, 3 green,
// 4 blue, 5 generated joker or skip card.
struct CardColors {
    struct Rgba {
        uint8_t r, g, b, a;
    };
    std::array<Rgba, 6> Colors{{
        {90, 60, 140, 255},
        {206, 50, 48, 255},
        {240, 190, 30, 255},
        {46, 150, 70, 255},
        {40, 100, 200, 255},
        {30, 30, 30, 255},
    }};

    Rgba ColorOf(int32_t color) const {
        return color >= 0 && color < static_cast<int32_t>(Colors.size())
                   ? Colors[static_cast<size_t>(color)]
                   : Colors[5];
    }
};

}  // namespace Marlix
