#include "platform/engine/draw_list.h"

#include <algorithm>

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

void DrawList::DrawTo(Renderer& renderer) const {
    renderer.BeginFrame(background_);
    size_t quad = 0;
    size_t text = 0;
    for (const Kind kind : order_) {
        if (kind == Kind::Quad) {
            renderer.DrawQuad(quads_[quad++]);
        } else {
            const RetainedText& retained = texts_[text++];
            ScreenText item = retained.placement;
            item.text = retained.text;
            renderer.DrawText(item);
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
