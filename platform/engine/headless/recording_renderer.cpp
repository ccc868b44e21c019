/*
 * Records a frame's background, quads and texts instead of drawing them. Drawing and measuring
 * share one layouter, so a recorded layout agrees with what MeasureText gives under the same
 * metrics.
 */
#include "platform/engine/headless/recording_renderer.h"

namespace vorra::engine {

RecordingRenderer::RecordingRenderer() : RecordingRenderer(nullptr) {}

RecordingRenderer::RecordingRenderer(std::shared_ptr<FontMetrics> metrics)
    : layouter_(std::make_unique<TextLayouter>(std::move(metrics))) {}

void RecordingRenderer::SetFontMetrics(std::shared_ptr<FontMetrics> metrics) {
    layouter_ = std::make_unique<TextLayouter>(std::move(metrics));
    // The recorded layouts were made with the old metrics.
    Invalidate();
}

void RecordingRenderer::BeginFrame(Color background) {
    background_ = background;
    // Cleared when a frame begins, not when it ends, so the last frame can be read until the next
    // one starts.
    texts_.clear();
    quads_.clear();
}

void RecordingRenderer::DrawQuad(const ScreenQuad& quad) {
    quads_.push_back(quad);
}

void RecordingRenderer::DrawText(const ScreenText& text) {
    // Copies the characters, so the record does not depend on the caller's text staying alive.
    texts_.push_back({std::string(text.text), text.anchor, text.pixelHeight, text.color, text.bold,
                      text.alignment, text.rotationDegrees, text.clip, layouter_->Layout(text)});
}

TextLayout RecordingRenderer::MeasureText(const ScreenText& text) {
    return layouter_->Layout(text);
}

}  // namespace vorra::engine
