#pragma once

#include <optional>

#include "platform/engine/math/color.h"
#include "platform/engine/math/vector.h"
#include "platform/engine/ui/canvas.h"
#include "platform/services/ads/house_ad_creative.h"

namespace vorra::engine {
class Canvas;
class Engine;
}  // namespace vorra::engine

namespace vorra::services::ads {

using vorra::engine::CanvasSizeNow;

// The colours an advertisement is drawn in: the creative's own where it gives them, the game's
// look where it does not, and never a text that cannot be read: a foreground too close to the
// background gives way to white or near-black, an accent too close to it to the foreground.
struct AdPalette {
    vorra::engine::Color background;
    vorra::engine::Color backgroundBottom;  // a little darker, for the card's gradient
    vorra::engine::Color foreground;
    vorra::engine::Color mutedForeground;  // the body text
    vorra::engine::Color accent;
    vorra::engine::Color onAccent;  // text on the accent
    // The "Ad" label's fill, in the game's colours (its text is the game's light text), set off
    // from the card.
    vorra::engine::Color badge;

    static AdPalette Of(const AdCreative& creative);
};

// The contrast ratio of two colours (1 to 21), as accessibility guidelines define it.
float ContrastRatio(vorra::engine::Color a, vorra::engine::Color b);

// Above every screen and dialog of the game; only the screen transition's curtain lies higher.
inline constexpr int BANNER_SORT_ORDER = 30000;
inline constexpr int FULLSCREEN_SORT_ORDER = 31000;

}  // namespace vorra::services::ads
