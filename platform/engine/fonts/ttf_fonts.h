#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/font_metrics.h"
#include "platform/engine/fonts/mapped_file.h"

typedef struct _TTF_Font TTF_Font;

namespace vorra::engine::fonts {

struct TtfLibrary;
class TtfHold;

struct FontFiles {
    std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

// The game's two faces through SDL2_ttf: metrics for text layout and the opened fonts that the
// SDL renderer draws with. Each file is opened once, on first use, and every point size opens
// from its mapping. A face whose file cannot be read logs one line and measures with
// the approximate metrics (a missing bold face falls back to the regular one); its Font() is
// null. Works without a window, so the headless recorder can measure as the window does.
class TtfFonts final : public FontMetrics {
  public:
    explicit TtfFonts(FontFiles files = {});
    ~TtfFonts() override;
    TtfFonts(const TtfFonts&) = delete;
    TtfFonts& operator=(const TtfFonts&) = delete;

    int LineHeight(FontFace face, int pointSize) override;
    int Width(FontFace face, int pointSize, std::string_view text) override;

    // The face opened at `pointSize`, or null when its file is unreadable.
    TTF_Font* Font(FontFace face, int pointSize);
    // The font library's functions, for drawing with a font that Font() gave; null while no
    // size is open.
    const TtfLibrary* library() const;
    // Whether the face's glyphs come from a font file (not from the approximation).
    bool HasFile(FontFace face);
    // Closes every opened size and gives back the files' mappings; the next use of a size
    // maps its file again and opens the size from the same bytes (the files stay open). Each
    // size holds its own glyph caches and shaping tables, and a text that grows through the
    // ladder opens many.
    void CloseSizes();
    // Closes the sizes too and lets the font library go; the next use of a size takes it
    // again, which costs a few milliseconds.
    void ReleaseLibrary();
    size_t openSizes() const;

  private:
    struct Face {
        std::string path;
        bool loaded = false;
        MappedFile bytes;  // the file, shared by every size
        std::map<int, TTF_Font*> sizes;
    };
    Face* Resolve(FontFace face);
    // Whether the library is held, taking it when it is not.
    bool Start();

    Face faces_[2];
    ApproximateFontMetrics approximate_;
    std::string scratch_;            // null-terminated copies for SDL2_ttf
    std::unique_ptr<TtfHold> hold_;  // while a size may be open
};

// The fonts the game draws with, shared by the window and the tests that measure like it.
std::shared_ptr<TtfFonts> DefaultFonts();

}  // namespace vorra::engine::fonts
