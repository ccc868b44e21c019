#include "platform/services/ads/ad_look.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/backend.h"
#include "platform/engine/engine.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/ui_builder.h"

namespace vorra::services::ads {

using vorra::engine::Color;

namespace {

// Text needs this much contrast against what is behind it; an accent (a bar, a button) less.
constexpr float TEXT_CONTRAST = 4.5f;
constexpr float ACCENT_CONTRAST = 1.8f;
constexpr float BADGE_CONTRAST = 1.4f;

Color FromAd(const AdColor& color) {
    return Color::Rgb(color.r, color.g, color.b);
}

float Linear(float channel) {
    return channel <= 0.03928f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}

float Luminance(Color c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// White or black, whichever reads better on `background`; one of them always reaches
// TEXT_CONTRAST.
Color PlainTextOn(Color background) {
    return ContrastRatio(Color::white(), background) >= ContrastRatio(Color::black(), background)
               ? Color::white()
               : Color::black();
}

}  // namespace

float ContrastRatio(Color a, Color b) {
    const float la = Luminance(a);
    const float lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

AdPalette AdPalette::Of(const AdCreative& creative) {
    const vorra::engine::UIStyle style;
    AdPalette palette;
    Color panel = style.panel;
    panel.a = 1;
    palette.background = creative.background ? FromAd(*creative.background) : panel;
    palette.backgroundBottom = Mix(palette.background, Color::black(), 0.2f);
    palette.foreground = creative.foreground ? FromAd(*creative.foreground) : style.text;
    // Both ends of the gradient must carry the text: where the card's colour does not, the
    // text is plain white or black, and where the darker end does not, the card is flat.
    if (ContrastRatio(palette.foreground, palette.background) < TEXT_CONTRAST) {
        palette.foreground = PlainTextOn(palette.background);
    }
    if (ContrastRatio(palette.foreground, palette.backgroundBottom) < TEXT_CONTRAST) {
        palette.backgroundBottom = palette.background;
    }
    palette.mutedForeground = palette.foreground;
    palette.mutedForeground.a = 0.86f;
    palette.accent = creative.accent ? FromAd(*creative.accent) : style.accent;
    if (ContrastRatio(palette.accent, palette.background) < ACCENT_CONTRAST) {
        palette.accent = palette.foreground;
    }
    palette.onAccent = PlainTextOn(palette.accent);
    palette.badge =
        ContrastRatio(panel, palette.background) >= BADGE_CONTRAST ? panel : style.button;
    return palette;
}

}  // namespace vorra::services::ads
