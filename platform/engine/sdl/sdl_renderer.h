#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/backend.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;
typedef struct _TTF_Font TTF_Font;

namespace vorra::engine {

// Draws frames with SDL2's renderer: shapes as triangle lists, texts as textures rendered once
// by SDL2_ttf and reused while they stay on screen. Screen points arrive with y up and are
// flipped here.
class SdlRenderer final : public Renderer {
  public:
    SdlRenderer(SDL_Window& window, const std::string& fontPath);
    ~SdlRenderer() override;

    void BeginFrame(Color background) override;
    void DrawQuad(const ScreenQuad& quad) override;
    void DrawText(const ScreenText& text) override;
    void EndFrame() override;
    bool ReadPixels(Image& image) override;

    // Keeps the pixels of every drawn frame for ReadPixels; turning it on redraws the next
    // frame, so that the picture on screen is the one kept.
    void SetCapture(bool capture);
    void OutputSize(int& width, int& height) const;
    // After a device reset the text textures are gone; they are made again when next drawn.
    void ForgetTextures();

  private:
    struct CachedText {
        SDL_Texture* texture;
        int width;
        int height;
        int lastUsed;
    };
    using TextKey = std::tuple<std::string, int, int>;  // text, point size, wrap width

    TTF_Font* Font(int pointSize);
    const CachedText* TextTexture(const ScreenText& text, int pointSize);
    void EvictUnusedTexts();

    SDL_Renderer* renderer_ = nullptr;
    std::string fontPath_;
    std::map<int, TTF_Font*> fonts_;
    std::map<TextKey, CachedText> texts_;
    std::vector<SDL_Vertex> vertices_;
    int frame_ = 0;
    int height_ = 0;
    bool capture_ = false;
    Image captured_;
    bool fontMissingLogged_ = false;
};

}  // namespace vorra::engine
