#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/engine/lru_cache.h"
#include "platform/engine/sdl/shape_mesh.h"
#include "platform/engine/text_layout.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;

namespace vorra::engine {

namespace fonts {
class TtfFonts;
}

// Draws frames with SDL2's renderer. Shapes become triangles with smooth edges (see
// AppendShape). Texts are set by the shared text layout and drawn line by line from textures
// that SDL2_ttf renders once per line, face and ladder size, then scales to the exact size;
// the textures live in a cache bounded in bytes that gives back the least recently drawn.
// Screen points arrive with y up and are flipped here.
class SdlRenderer final : public Renderer {
  public:
    static constexpr size_t DEFAULT_TEXT_CACHE_BYTES = size_t{48} * 1024 * 1024;

    SdlRenderer(SDL_Window& window, std::shared_ptr<fonts::TtfFonts> fonts);
    ~SdlRenderer() override;

    void BeginFrame(Color background) override;
    void DrawQuad(const ScreenQuad& quad) override;
    void DrawText(const ScreenText& text) override;
    void EndFrame() override;
    bool ReadPixels(Image& image) override;
    TextLayout MeasureText(const ScreenText& text) override;

    // Keeps the pixels of every drawn frame for ReadPixels; turning it on redraws the next
    // frame, so that the picture on screen is the one kept.
    void SetCapture(bool capture);
    void OutputSize(int& width, int& height) const;
    // After a device reset the text textures are gone; they are made again when next drawn.
    void ForgetTextures();
    // Gives back what drawing left held: the command memory the graphics driver keeps for
    // the last frame until it begins the next, the textures of text lines that frame did not
    // draw (those of screens left earlier), the opened font sizes and the freed heap pages. The
    // picture on screen stays, and the next frame draws as it would have. Does nothing when no
    // frame was presented since the last call.
    void ReleaseFrameMemory();
    // Lets the font library (with FreeType and HarfBuzz) go; the next text drawn takes it
    // again. For a picture that has rested a while: taking it costs a few milliseconds.
    void ReleaseFontLibrary();
    // Frames presented since the start.
    uint64_t framesPresented() const { return presented_; }

    struct TextCacheStats {
        size_t bytes = 0;
        size_t textures = 0;
        uint64_t rendered = 0;  // line textures made since the start
        uint64_t evicted = 0;
    };
    TextCacheStats textCacheStats() const;
    void SetTextCacheCapacity(size_t bytes) { lines_.SetCapacity(bytes); }
    // The name of SDL's drawing back end ("opengl", "software", ...).
    std::string driverName() const;

  private:
    struct LineKey {
        std::string text;
        FontFace face = FontFace::Regular;
        int pointSize = 0;
        bool operator==(const LineKey&) const = default;
    };
    struct LineKeyHash {
        size_t operator()(const LineKey& key) const;
    };
    struct TextureDeleter {
        void operator()(SDL_Texture* texture) const;
    };
    struct LineTexture {
        std::unique_ptr<SDL_Texture, TextureDeleter> texture;
        int width = 0;
        int height = 0;
        uint64_t drawnInFrame = 0;  // the count of frames presented when it was last drawn
    };

    LineTexture* Line(std::string_view text, FontFace face, int pointSize);
    void ApplyClip(const ScreenClip& clip);
    void FlushShapes();
    // Counts triangle corners handed to SDL and flushes its queue once there are many.
    void Queued(size_t corners);

    SDL_Renderer* renderer_ = nullptr;
    std::shared_ptr<fonts::TtfFonts> fonts_;
    TextLayouter layouter_;
    LruCache<LineKey, LineTexture, LineKeyHash> lines_;
    LineKey lookup_;
    uint64_t rendered_ = 0;
    static constexpr size_t FLUSH_AFTER_CORNERS = 4096;
    size_t queuedCorners_ = 0;  // since SDL's last flush
    ShapeMesh mesh_;
    std::vector<SDL_Vertex> vertices_;
    ScreenClip clip_;
    int height_ = 0;
    bool capture_ = false;
    uint64_t presented_ = 0;
    uint64_t presentedAtRelease_ = 0;
    // A one-pixel target that the driver starts a new frame on (see ReleaseFrameMemory).
    std::unique_ptr<SDL_Texture, TextureDeleter> releaseTarget_;
    Image captured_;
};

}  // namespace vorra::engine
