#include "platform/engine/sdl/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/heap.h"
#include "platform/core/log.h"
#include "platform/engine/fonts/ttf_fonts.h"
#include "platform/engine/fonts/ttf_library.h"
#include "platform/engine/sdl/first_frame_stamp.h"

namespace vorra::engine {
namespace {

Uint8 Channel(float value) {
    return static_cast<Uint8>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Color ToSdl(Color color) {
    return {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
}

}  // namespace

size_t SdlRenderer::LineKeyHash::operator()(const LineKey& key) const {
    size_t seed = std::hash<std::string>{}(key.text);
    seed = HashCombine(seed, static_cast<size_t>(key.face));
    return HashCombine(seed, static_cast<size_t>(key.pointSize));
}

void SdlRenderer::TextureDeleter::operator()(SDL_Texture* texture) const {
    SDL_DestroyTexture(texture);
}

SdlRenderer::SdlRenderer(SDL_Window& window, std::shared_ptr<fonts::TtfFonts> fonts)
    : fonts_(fonts ? std::move(fonts) : fonts::DefaultFonts()),
      layouter_(fonts_),
      lines_(DEFAULT_TEXT_CACHE_BYTES) {
    renderer_ = SDL_CreateRenderer(&window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ == nullptr) {
        renderer_ = SDL_CreateRenderer(&window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) {
        throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    ForgetTextures();
    SDL_DestroyRenderer(renderer_);
}

std::string SdlRenderer::driverName() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name != nullptr ? info.name : "";
}

void SdlRenderer::SetCapture(bool capture) {
    capture_ = capture;
    if (capture) {
        Invalidate();
    }
}

void SdlRenderer::ForgetTextures() {
    lines_.Clear();
    releaseTarget_.reset();
}

void SdlRenderer::ReleaseFrameMemory() {
    if (presented_ == presentedAtRelease_) {
        return;
    }
    presentedAtRelease_ = presented_;
    // A driver that draws in software (Mesa's llvmpipe) keeps the command lists of its last
    // frame, some 64 KiB for every change of texture, until it begins another. Clearing a
    // pixel off screen begins one and gives them back; reading the pixel waits until it is
    // done, so that the next frame finds the driver's frame free again instead of starting a
    // second one beside it. The window keeps its picture.
    if (!releaseTarget_) {
        releaseTarget_.reset(
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1, 1));
    }
    if (releaseTarget_ && SDL_SetRenderTarget(renderer_, releaseTarget_.get()) == 0) {
        SDL_RenderClear(renderer_);
        uint32_t pixel = 0;
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    const uint64_t lastFrame = presented_ - 1;
    lines_.EraseIf([lastFrame](const LineTexture& line) { return line.drawnInFrame != lastFrame; });
    fonts_->CloseSizes();
    // The shape buffers grow to the largest batch of shapes between two texts.
    mesh_ = {};
    vertices_ = {};
    ReturnFreeHeapPages();
}

void SdlRenderer::ReleaseFontLibrary() {
    fonts_->ReleaseLibrary();
}

SdlRenderer::TextCacheStats SdlRenderer::textCacheStats() const {
    return {lines_.bytes(), lines_.size(), rendered_, lines_.evictions()};
}

void SdlRenderer::OutputSize(int& width, int& height) const {
    SDL_GetRendererOutputSize(renderer_, &width, &height);
}

void SdlRenderer::ApplyClip(const ScreenClip& clip) {
    if (clip == clip_) {
        return;
    }
    FlushShapes();
    clip_ = clip;
    if (!clip.enabled) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // Whole pixels that the rectangle touches; y flips from up to down.
    const int left = static_cast<int>(std::floor(clip.rect.xMin()));
    const int right = static_cast<int>(std::ceil(clip.rect.xMax()));
    const int top = height_ - static_cast<int>(std::ceil(clip.rect.yMax()));
    const int bottom = height_ - static_cast<int>(std::floor(clip.rect.yMin()));
    const SDL_Rect rect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderer::BeginFrame(Color background) {
    int width = 0;
    OutputSize(width, height_);
    clip_ = {};
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, Channel(background.r), Channel(background.g),
                           Channel(background.b), 255);
    SDL_RenderClear(renderer_);
    mesh_.Clear();
}

void SdlRenderer::DrawQuad(const ScreenQuad& quad) {
    ApplyClip(quad.clip);
    AppendShape(quad, mesh_);
}

void SdlRenderer::FlushShapes() {
    if (mesh_.indices.empty()) {
        mesh_.Clear();
        return;
    }
    vertices_.clear();
    vertices_.reserve(mesh_.vertices.size());
    const float height = static_cast<float>(height_);
    for (const ShapeMesh::Vertex& v : mesh_.vertices) {
        vertices_.push_back(
            SDL_Vertex{{v.position.x, height - v.position.y}, ToSdl(v.color), {0, 0}});
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       mesh_.indices.data(), static_cast<int>(mesh_.indices.size()));
    Queued(mesh_.indices.size());
    mesh_.Clear();
}

void SdlRenderer::Queued(size_t corners) {
    // SDL keeps the vertices of every command queued since its last flush in one buffer that
    // never shrinks; handing them to the driver now and then keeps it small. The driver draws
    // the same commands in the same order, so the picture is the same.
    queuedCorners_ += corners;
    if (queuedCorners_ >= FLUSH_AFTER_CORNERS) {
        SDL_RenderFlush(renderer_);
        queuedCorners_ = 0;
    }
}

SdlRenderer::LineTexture* SdlRenderer::Line(std::string_view text, FontFace face, int pointSize) {
    lookup_.text.assign(text);
    lookup_.face = face;
    lookup_.pointSize = pointSize;
    if (LineTexture* cached = lines_.Find(lookup_)) {
        return cached;
    }
    TTF_Font* font = fonts_->Font(face, pointSize);
    if (font == nullptr) {
        return nullptr;
    }
    SDL_Surface* surface =
        fonts_->library()->TTF_RenderUTF8_Blended(font, lookup_.text.c_str(), {255, 255, 255, 255});
    if (surface == nullptr) {
        return nullptr;
    }
    LineTexture line;
    line.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface));
    line.width = surface->w;
    line.height = surface->h;
    SDL_FreeSurface(surface);
    if (!line.texture) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(line.texture.get(), SDL_BLENDMODE_BLEND);
    // Lines are drawn a little smaller than they were rendered; linear filtering keeps them
    // smooth.
    SDL_SetTextureScaleMode(line.texture.get(), SDL_ScaleModeLinear);
    ++rendered_;
    const size_t bytes = static_cast<size_t>(line.width) * static_cast<size_t>(line.height) * 4;
    return &lines_.Insert(lookup_, std::move(line), bytes);
}

void SdlRenderer::DrawText(const ScreenText& text) {
    ApplyClip(text.clip);
    const TextLayout& layout = layouter_.Layout(text);
    if (layout.lines.empty() || layout.pixelHeight < 1) {
        return;
    }
    FlushShapes();
    const FontFace face = text.bold ? FontFace::Bold : FontFace::Regular;
    const float height = static_cast<float>(height_);
    const SDL_Color color = ToSdl(text.color);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        if (line.text.empty()) {
            continue;
        }
        LineTexture* texture = Line(line.text, face, layout.pointSize);
        if (texture == nullptr) {
            continue;
        }
        texture->drawnInFrame = presented_;
        const Rect box = LineRect(text, layout, i);
        const float w = static_cast<float>(texture->width) * layout.scale;
        const float h = static_cast<float>(texture->height) * layout.scale;
        // The texture may be a pixel wider than the measured advance; keep the alignment.
        float left = box.x;
        if (text.alignment == TextAlignment::Center) {
            left = box.center().x - w / 2;
        } else if (text.alignment == TextAlignment::Right) {
            left = box.xMax() - w;
        }
        const SDL_FRect target{left, height - box.yMax(), w, h};
        // Every line turns about the text's anchor.
        const SDL_FPoint pivot{text.anchor.x - target.x, (height - text.anchor.y) - target.y};
        SDL_SetTextureColorMod(texture->texture.get(), color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture->texture.get(), color.a);
        SDL_RenderCopyExF(renderer_, texture->texture.get(), nullptr, &target,
                          -text.rotationDegrees, &pivot, SDL_FLIP_NONE);
        Queued(6);  // two triangles
    }
}

TextLayout SdlRenderer::MeasureText(const ScreenText& text) {
    return layouter_.Layout(text);
}

void SdlRenderer::EndFrame() {
    FlushShapes();
    if (capture_) {
        int width = 0;
        int height = 0;
        OutputSize(width, height);
        captured_.width = width;
        captured_.height = height;
        captured_.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888,
                                 captured_.rgba.data(), width * 4) != 0) {
            captured_ = {};
        }
    }
    SDL_RenderPresent(renderer_);
    queuedCorners_ = 0;
    ++presented_;
    StampFirstFrame();
}

bool SdlRenderer::ReadPixels(Image& image) {
    if (captured_.rgba.empty()) {
        return false;
    }
    image = captured_;
    return true;
}

}  // namespace vorra::engine
