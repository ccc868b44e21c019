#include "platform/engine/draw_list.h"

#include <algorithm>

#include "platform/engine/text_layout.h"

namespace vorra::engine {

void DrawList::Clear(Color background) {
    background_ = background;
    order_.clear();
    quads_.clear();
    textCount_ = 0;
}

void DrawList::AddQuad(const ScreenQuad& quad) {
    order_.push_back(Kind::Quad);
    quads_.push_back(quad);
}

void DrawList::AddText(const ScreenText& text) {
    order_.push_back(Kind::Text);
    if (textCount_ == texts_.size()) {
        texts_.emplace_back();
    }
    RetainedText& retained = texts_[textCount_++];
    retained.text.assign(text.text);
    retained.placement = text;
    retained.placement.text = {};
}

namespace {

// Pixels from the screen's edges inside which a cover hides everything: its smoothed edges
// (half a pixel each way) may let a little of what lies beneath show in the outermost pixels.
constexpr float EDGE_MARGIN = 1;
// How far a text's drawn lines may reach past their measured boxes, with room to spare: half
// a line height and two pixels.
constexpr float GLYPH_MARGIN_LINES = 0.5f;
constexpr float GLYPH_MARGIN_PIXELS = 2;

// An axis-aligned rectangle over all of the screen, filled without any transparency and not
// clipped.
bool CoversScreenOpaquely(const ScreenQuad& quad, Vector2 screen) {
    const bool square = quad.shape == SpriteShape::Rectangle ||
                        (quad.shape == SpriteShape::RoundedRectangle && quad.cornerRadius <= 0);
    const bool opaque =
        quad.color.a >= 1 && (!quad.gradientBottom.has_value() || quad.gradientBottom->a >= 1);
    const auto& c = quad.corners;  // bottom-left, top-left, top-right, bottom-right
    const bool upright =
        c[0].x == c[1].x && c[2].x == c[3].x && c[0].y == c[3].y && c[1].y == c[2].y;
    const Rect& clip = quad.clip.rect;
    const bool unclipped =
        !quad.clip.enabled || (clip.xMin() <= 0 && clip.yMin() <= 0 && clip.xMax() >= screen.x &&
                               clip.yMax() >= screen.y);
    return square && opaque && upright && unclipped && c[0].x <= 0 && c[0].y <= 0 &&
           c[2].x >= screen.x && c[2].y >= screen.y;
}

// Every pixel a quad may touch, its smoothed edges included.
Rect QuadExtent(const ScreenQuad& quad) {
    float xMin = quad.corners[0].x;
    float xMax = xMin;
    float yMin = quad.corners[0].y;
    float yMax = yMin;
    for (const Vector2& corner : quad.corners) {
        xMin = std::min(xMin, corner.x);
        xMax = std::max(xMax, corner.x);
        yMin = std::min(yMin, corner.y);
        yMax = std::max(yMax, corner.y);
    }
    return Grown(Rect::MinMaxRect(xMin, yMin, xMax, yMax), EDGE_MARGIN);
}

// Every pixel a text may touch: its lines' boxes grown by the margin, turned about its
// anchor.
Rect TextExtent(const ScreenText& text, const TextLayout& layout) {
    if (layout.lines.empty()) {
        return Rect::MinMaxRect(text.anchor.x, text.anchor.y, text.anchor.x, text.anchor.y);
    }
    Rect box = LineRect(text, layout, 0);
    for (size_t i = 1; i < layout.lines.size(); ++i) {
        box = Around(box, LineRect(text, layout, i));
    }
    const float margin =
        GLYPH_MARGIN_LINES * std::max(layout.pixelHeight, text.pixelHeight) + GLYPH_MARGIN_PIXELS;
    box = Grown(box, margin);
    if (text.rotationDegrees == 0) {
        return box;
    }
    float reach = 0;
    for (const Vector2 corner :
         {Vector2(box.xMin(), box.yMin()), Vector2(box.xMin(), box.yMax()),
          Vector2(box.xMax(), box.yMin()), Vector2(box.xMax(), box.yMax())}) {
        reach = std::max(reach, (corner - text.anchor).magnitude());
    }
    return Rect::MinMaxRect(text.anchor.x - reach, text.anchor.y - reach, text.anchor.x + reach,
                            text.anchor.y + reach);
}

}  // namespace

size_t DrawList::LastCover(Vector2 screenSize) const {
    if (!(screenSize.x > 0) || !(screenSize.y > 0)) {
        return 0;
    }
    size_t last = 0;
    size_t quad = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
        if (order_[i] == Kind::Quad && CoversScreenOpaquely(quads_[quad++], screenSize)) {
            last = i;
        }
    }
    return last;
}

void DrawList::DrawTo(Renderer& renderer, Vector2 screenSize) const {
    renderer.BeginFrame(background_);
    const size_t cover = LastCover(screenSize);
    const Rect hidden = Grown(Rect::MinMaxRect(0, 0, screenSize.x, screenSize.y), -EDGE_MARGIN);
    size_t quad = 0;
    size_t text = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
        if (order_[i] == Kind::Quad) {
            const ScreenQuad& item = quads_[quad++];
            if (i >= cover || !Encloses(hidden, QuadExtent(item))) {
                renderer.DrawQuad(item);
            }
        } else {
            const RetainedText& retained = texts_[text++];
            ScreenText item = retained.placement;
            item.text = retained.text;
            if (i >= cover || !Encloses(hidden, TextExtent(item, renderer.MeasureText(item)))) {
                renderer.DrawText(item);
            }
        }
    }
    renderer.EndFrame();
}

bool DrawList::operator==(const DrawList& other) const {
    const auto sameText = [](const RetainedText& a, const RetainedText& b) {
        return a.text == b.text && a.placement == b.placement;
    };
    return background_ == other.background_ && order_ == other.order_ && quads_ == other.quads_ &&
           textCount_ == other.textCount_ &&
           std::equal(texts_.begin(), texts_.begin() + static_cast<std::ptrdiff_t>(textCount_),
                      other.texts_.begin(), sameText);
}

}  // namespace vorra::engine
