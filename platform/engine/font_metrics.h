#pragma once

#include <cstdint>
#include <string_view>

namespace vorra::engine {

enum class FontFace : uint8_t { Regular, Bold };

// The measurements text layout needs from a font, in whole pixels at a point size. The SDL
// backend and the headless recorder share one implementation, so both set a text alike.
class FontMetrics {
  public:
    virtual ~FontMetrics() = default;
    // The height of a line (ascent plus descent).
    virtual int LineHeight(FontFace face, int pointSize) = 0;
    // The advance width of a UTF-8 string, kerning included.
    virtual int Width(FontFace face, int pointSize, std::string_view text) = 0;
};

// Metrics that need no font file: DejaVu Sans's proportions by character class. They stand in
// where no font can be read, so layout still wraps and fits plausibly.
class ApproximateFontMetrics final : public FontMetrics {
  public:
    int LineHeight(FontFace face, int pointSize) override;
    int Width(FontFace face, int pointSize, std::string_view text) override;
};

}  // namespace vorra::engine
