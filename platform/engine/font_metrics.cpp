#include "platform/engine/font_metrics.h"

#include <cmath>
#include <string_view>

namespace vorra::engine {
namespace {

// Advance of one character in ems, close to DejaVu Sans.
float Advance(unsigned char lead, char ascii) {
    if (lead >= 0x80) {
        return 0.65f;  // Cyrillic, accented Latin and symbols are about as wide as capitals
    }
    if (ascii == ' ') {
        return 0.32f;
    }
    constexpr std::string_view narrow = "iljftrI.,:;'!|()[]";
    constexpr std::string_view wide = "mwMW";
    if (narrow.find(ascii) != std::string_view::npos) {
        return 0.33f;
    }
    if (wide.find(ascii) != std::string_view::npos) {
        return 0.95f;
    }
    if (ascii >= 'A' && ascii <= 'Z') {
        return 0.72f;
    }
    return 0.62f;
}

}  // namespace

int ApproximateFontMetrics::LineHeight(FontFace, int pointSize) {
    return static_cast<int>(std::ceil(1.164f * static_cast<float>(pointSize)));
}

int ApproximateFontMetrics::Width(FontFace face, int pointSize, std::string_view text) {
    float ems = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) {  // one advance per code point
            ems += Advance(byte, c);
        }
    }
    if (face == FontFace::Bold) {
        ems *= 1.1f;
    }
    return static_cast<int>(std::lround(ems * static_cast<float>(pointSize)));
}

}  // namespace vorra::engine
