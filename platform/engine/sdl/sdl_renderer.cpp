#include "platform/engine/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "platform/core/log.h"

namespace vorra::engine {
namespace {

constexpr int TEXT_CACHE_FRAMES = 120;  // a text unseen for this long gives its texture back
constexpr int CURVE_SEGMENTS = 8;       // per quarter circle

Uint8 Channel(float value) {
    return static_cast<Uint8>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The outline of a shape in the unit square (u right, v up).
void UnitOutline(SpriteShape shape, float radiusU, float radiusV, std::vector<Vector2>& out) {
    out.clear();
    const float quarter = std::numbers::pi_v<float> / 2;
    if (shape == SpriteShape::Ellipse) {
        for (int i = 0; i < CURVE_SEGMENTS * 4; ++i) {
            const float a = quarter * static_cast<float>(i) / CURVE_SEGMENTS;
            out.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        return;
    }
    const float ru = std::clamp(radiusU, 0.0f, 0.5f);
    const float rv = std::clamp(radiusV, 0.0f, 0.5f);
    if (shape == SpriteShape::Rectangle || ru <= 0 || rv <= 0) {
        out = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        return;
    }
    const Vector2 centres[4] = {{1 - ru, 1 - rv}, {ru, 1 - rv}, {ru, rv}, {1 - ru, rv}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= CURVE_SEGMENTS; ++i) {
            const float a =
                quarter * (static_cast<float>(corner) + static_cast<float>(i) / CURVE_SEGMENTS);
            out.push_back(
                {centres[corner].x + ru * std::cos(a), centres[corner].y + rv * std::sin(a)});
        }
    }
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Window& window, const std::string& fontPath) : fontPath_(fontPath) {
    renderer_ = SDL_CreateRenderer(&window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ == nullptr) {
        renderer_ = SDL_CreateRenderer(&window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) {
        throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (TTF_Init() != 0) {
        vorra::Log::Error(std::string("cannot start the font system: ") + TTF_GetError());
    }
}

SdlRenderer::~SdlRenderer() {
    ForgetTextures();
    for (auto& [size, font] : fonts_) {
        TTF_CloseFont(font);
    }
    if (TTF_WasInit() != 0) {
        TTF_Quit();
    }
    SDL_DestroyRenderer(renderer_);
}

void SdlRenderer::SetCapture(bool capture) {
    capture_ = capture;
    if (capture) {
        Invalidate();
    }
}

void SdlRenderer::ForgetTextures() {
    for (auto& [key, cached] : texts_) {
        SDL_DestroyTexture(cached.texture);
    }
    texts_.clear();
}

void SdlRenderer::OutputSize(int& width, int& height) const {
    SDL_GetRendererOutputSize(renderer_, &width, &height);
}

void SdlRenderer::BeginFrame(Color background) {
    ++frame_;
    int width = 0;
    OutputSize(width, height_);
    SDL_SetRenderDrawColor(renderer_, Channel(background.r), Channel(background.g),
                           Channel(background.b), 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::DrawQuad(const ScreenQuad& quad) {
    const Vector2 origin = quad.corners[0];
    const Vector2 axisU = quad.corners[3] - quad.corners[0];
    const Vector2 axisV = quad.corners[1] - quad.corners[0];
    const float lengthU = axisU.magnitude();
    const float lengthV = axisV.magnitude();
    if (lengthU <= 0 || lengthV <= 0) {
        return;
    }
    static thread_local std::vector<Vector2> outline;
    UnitOutline(quad.shape, quad.cornerRadius / lengthU, quad.cornerRadius / lengthV, outline);
    const SDL_Color color{Channel(quad.color.r), Channel(quad.color.g), Channel(quad.color.b),
                          Channel(quad.color.a)};
    const auto toScreen = [&](Vector2 unit) {
        const Vector2 p = origin + axisU * unit.x + axisV * unit.y;
        return SDL_Vertex{{p.x, static_cast<float>(height_) - p.y}, color, {0, 0}};
    };
    // A fan around the centre covers every convex outline.
    vertices_.clear();
    const SDL_Vertex centre = toScreen({0.5f, 0.5f});
    for (size_t i = 0; i < outline.size(); ++i) {
        vertices_.push_back(centre);
        vertices_.push_back(toScreen(outline[i]));
        vertices_.push_back(toScreen(outline[(i + 1) % outline.size()]));
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       nullptr, 0);
}

TTF_Font* SdlRenderer::Font(int pointSize) {
    if (const auto it = fonts_.find(pointSize); it != fonts_.end()) {
        return it->second;
    }
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pointSize);
    if (font == nullptr && !fontMissingLogged_) {
        fontMissingLogged_ = true;
        vorra::Log::Error("cannot open the font " + fontPath_ + ": " + TTF_GetError());
    }
    if (font != nullptr) {
        fonts_[pointSize] = font;
    }
    return font;
}

const SdlRenderer::CachedText* SdlRenderer::TextTexture(const ScreenText& text, int pointSize) {
    const int wrap = static_cast<int>(text.wrapWidth);
    TextKey key{std::string(text.text), pointSize, wrap};
    if (const auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = Font(pointSize);
    if (font == nullptr) {
        return nullptr;
    }
    const SDL_Color white{255, 255, 255, 255};
    const std::string value(text.text);
    SDL_Surface* surface = wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, value.c_str(), white,
                                                                     static_cast<Uint32>(wrap))
                                    : TTF_RenderUTF8_Blended(font, value.c_str(), white);
    if (surface == nullptr) {
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    const int width = surface->w;
    const int height = surface->h;
    SDL_FreeSurface(surface);
    if (texture == nullptr) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return &texts_.emplace(std::move(key), CachedText{texture, width, height, frame_})
                .first->second;
}

void SdlRenderer::DrawText(const ScreenText& text) {
    // DejaVu Sans lines are about 1.16 em high; the point size gives the em.
    const int pointSize = std::max(1, static_cast<int>(std::lround(text.pixelHeight / 1.16f)));
    if (pointSize > 400) {
        return;
    }
    const CachedText* cached = TextTexture(text, pointSize);
    if (cached == nullptr) {
        return;
    }
    const float w = static_cast<float>(cached->width);
    const float h = static_cast<float>(cached->height);
    float left = text.anchor.x - w / 2;
    if (text.alignment == TextAlignment::Left) {
        left = text.anchor.x;
    } else if (text.alignment == TextAlignment::Right) {
        left = text.anchor.x - w;
    }
    const SDL_FRect target{left, static_cast<float>(height_) - text.anchor.y - h / 2, w, h};
    const SDL_FPoint pivot{text.anchor.x - left, h / 2};
    SDL_SetTextureColorMod(cached->texture, Channel(text.color.r), Channel(text.color.g),
                           Channel(text.color.b));
    SDL_SetTextureAlphaMod(cached->texture, Channel(text.color.a));
    SDL_RenderCopyExF(renderer_, cached->texture, nullptr, &target, -text.rotationDegrees, &pivot,
                      SDL_FLIP_NONE);
}

void SdlRenderer::EvictUnusedTexts() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > TEXT_CACHE_FRAMES) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::EndFrame() {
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
    if (frame_ % 60 == 0) {
        EvictUnusedTexts();
    }
}

bool SdlRenderer::ReadPixels(Image& image) {
    if (captured_.rgba.empty()) {
        return false;
    }
    image = captured_;
    return true;
}

}  // namespace vorra::engine
