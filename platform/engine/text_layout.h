#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/engine/font_metrics.h"
#include "platform/engine/lru_cache.h"

namespace vorra::engine {

// Texts are rendered at the point sizes of a ladder and scaled to their exact size when drawn,
// so a text that grows smoothly reuses a few renderings instead of making one per frame. The
// ladder has every size up to 22 points, then steps of at most an eighth of an octave (9 %);
// scaling always shrinks a rendering, never enlarges it, which keeps glyphs sharp.
namespace text_sizes {
constexpr int MIN_POINTS = 2;
constexpr int MAX_POINTS = 400;
// The smallest size of the ladder that is at least `points` (clamped to the ladder's ends).
int RungAtLeast(float points);
// The next smaller size of the ladder; MIN_POINTS stays.
int RungBelow(int rung);
}  // namespace text_sizes

// A cached layout in the pixels of the ladder size it was set at.
struct UnitLayout {
    std::vector<TextLine> lines;
    int pointSize = 0;
    int lineHeight = 0;
    bool truncated = false;
    bool fits = true;
};

struct LayoutKey {
    std::string text;
    FontFace face = FontFace::Regular;
    TextOverflow overflow = TextOverflow::Wrap;
    int pointSize = 0;
    // The box in sixteenths of a pixel at that size; 0 = unbounded.
    int wrap = 0;
    int box = 0;

    bool operator==(const LayoutKey&) const = default;
};

struct LayoutKeyHash {
    size_t operator()(const LayoutKey& key) const;
};

// Sets texts into lines for both backends: wraps at the box width by words (breaking a word
// that is longer than a line), shrinks the size for Fit until the text fits the box, and cuts
// the last line that fits with "…" for Ellipsis. Lines are measured at the ladder size the text
// is rendered at, so the widths are those of the drawn glyphs. Results are cached by text and
// box, so laying out an unchanged text each frame measures nothing.
class TextLayouter {
  public:
    explicit TextLayouter(std::shared_ptr<FontMetrics> metrics,
                          size_t cacheBytes = size_t{512} * 1024);

    // The size each face is first measured at, for its points per pixel: the first size
    // every layout opens.
    static constexpr int REFERENCE_POINT_SIZE = 100;

    // The layout of `text`; the reference stays valid until the next call.
    const TextLayout& Layout(const ScreenText& text);
    FontMetrics& metrics() { return *metrics_; }
    const LruCache<LayoutKey, UnitLayout, LayoutKeyHash>& cache() const { return cache_; }

  private:
    UnitLayout SetLines(std::string_view text, FontFace face, TextOverflow overflow, int rung,
                        float wrap, float box, bool breakWords);
    UnitLayout Compute(const LayoutKey& key);
    float PointsPerPixel(FontFace face);

    std::shared_ptr<FontMetrics> metrics_;
    LruCache<LayoutKey, UnitLayout, LayoutKeyHash> cache_;
    LayoutKey lookup_;  // reused for lookups, so that a hit does not allocate
    TextLayout result_;
    float pointsPerPixel_[2] = {0, 0};
};

// The rectangle of line `index` of a laid-out text in screen pixels (y up), before the text's
// rotation about its anchor: the block is centred vertically on the anchor, and each line is
// placed left of, around or right of the anchor's x as the alignment says.
Rect LineRect(const ScreenText& text, const TextLayout& layout, size_t index);

}  // namespace vorra::engine
