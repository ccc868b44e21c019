#include "platform/engine/headless/recording_renderer.h"

namespace vorra::engine {

void RecordingRenderer::BeginFrame(Color background) {
    background_ = background;
    texts_.clear();
    quads_.clear();
}

void RecordingRenderer::DrawQuad(const ScreenQuad& quad) {
    quads_.push_back(quad);
}

void RecordingRenderer::DrawText(const ScreenText& text) {
    texts_.push_back({std::string(text.text), text.anchor, text.pixelHeight, text.color});
}

}  // namespace vorra::engine
