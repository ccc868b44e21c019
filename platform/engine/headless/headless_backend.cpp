#include "platform/engine/headless/headless_backend.h"

#include <algorithm>

#include "platform/engine/audio.h"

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

int SilentAudio::Play(const AudioClip& clip, float volume, bool loop) {
    played_.push_back({clip.name(), volume, loop});
    const int id = nextVoice_++;
    voices_.push_back({id, clock_.Now() + clip.length(), loop});
    return id;
}

void SilentAudio::Stop(int voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool SilentAudio::IsPlaying(int voice) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) {
        return v.id == voice && (v.loop || clock_.Now() < v.end);
    });
}

void HeadlessBackend::PollEvents(std::vector<InputEvent>& events) {
    events.insert(events.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

void HeadlessBackend::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    renderer_.Invalidate();
}

}  // namespace vorra::engine
