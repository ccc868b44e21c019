/*
 * Turns a face and a point size into an opened SDL2_ttf font, and measures text with it. Both
 * measuring calls go through Font(), which resolves the face to a readable file, then reuses a
 * size opened earlier or opens it from the file's mapping; without a font the approximate metrics
 * answer instead. Opened sizes lean on both the mapping and the library hold, so teardown runs in
 * one order: sizes, mappings, library.
 */
#include "platform/engine/fonts/ttf_fonts.h"

#include "platform/core/log.h"
#include "platform/engine/fonts/ttf_library.h"

namespace vorra::engine::fonts {

TtfFonts::TtfFonts(FontFiles files) {
    faces_[0].path = std::move(files.regular);
    faces_[1].path = std::move(files.bold);
}

TtfFonts::~TtfFonts() {
    ReleaseLibrary();
}

const TtfLibrary* TtfFonts::library() const {
    return hold_ ? hold_->get() : nullptr;
}

bool TtfFonts::Start() {
    if (!hold_) {
        hold_ = std::make_unique<TtfHold>();
    }
    // A library that cannot be had has said why, once.
    return hold_->get() != nullptr;
}

// The bold face falls back through one recursive call for the regular face, which itself ends in
// null, so the recursion is at most one level deep. Setting `loaded` before the file is read makes
// an unreadable file be tried and logged once.
TtfFonts::Face* TtfFonts::Resolve(FontFace which) {
    Face& face = faces_[static_cast<size_t>(which)];
    // Asked on every call, not just the first: ReleaseLibrary may have dropped the hold while the
    // face stays loaded.
    const bool started = Start();
    if (!face.loaded) {
        face.loaded = true;
        face.bytes = MappedFile(face.path);
        if (face.bytes.empty()) {
            vorra::Log::Warning("cannot read the font " + face.path +
                                (which == FontFace::Bold ? "; bold text uses the regular face"
                                                         : "; texts are measured approximately"));
        }
    }
    if (!face.bytes.empty() && started) {
        return &face;
    }
    return which == FontFace::Bold ? Resolve(FontFace::Regular) : nullptr;
}

void TtfFonts::CloseSizes() {
    for (Face& face : faces_) {
        for (auto& [size, font] : face.sizes) {
            // Reached only for sizes that were opened through the library, so the hold still
            // exists here. Pointers that Font() returned earlier are dangling afterwards.
            library()->TTF_CloseFont(font);
        }
        face.sizes.clear();
        // Comes after the sizes are closed, because an open font still reads its glyphs from the
        // mapped bytes.
        face.bytes.Unmap();
    }
}

void TtfFonts::ReleaseLibrary() {
    CloseSizes();
    // Last, since closing the sizes calls into the library.
    hold_.reset();
}

size_t TtfFonts::openSizes() const {
    return faces_[0].sizes.size() + faces_[1].sizes.size();
}

bool TtfFonts::HasFile(FontFace face) {
    const Face* resolved = Resolve(face);
    // A missing bold face resolves to the regular entry, so comparing addresses tells a real file
    // from a fallback.
    return resolved == &faces_[static_cast<size_t>(face)];
}

TTF_Font* TtfFonts::Font(FontFace which, int pointSize) {
    Face* face = Resolve(which);
    if (face == nullptr) {
        return nullptr;
    }
    // The cache belongs to the resolved face: with no bold file, bold at 24 and regular at 24
    // share one font.
    if (const auto it = face->sizes.find(pointSize); it != face->sizes.end()) {
        return it->second;
    }
    // SDL reads this memory in place, without a copy, so the mapping must outlast the font.
    SDL_RWops* memory = face->bytes.Map() ? SDL_RWFromConstMem(face->bytes.data(),
                                                               static_cast<int>(face->bytes.size()))
                                          : nullptr;
    // The 1 hands the stream over to SDL2_ttf, which closes it along with the font.
    TTF_Font* font = memory != nullptr ? library()->TTF_OpenFontRW(memory, 1, pointSize) : nullptr;
    if (font == nullptr) {
        vorra::Log::Error("cannot open the font " + face->path + " at " +
                          std::to_string(pointSize) + " points: " + TTF_GetError());
        // The failure is not stored, so the next request for this size tries again and logs again.
        return nullptr;
    }
    // Kerning and hinting as the renderer draws, so measured and drawn widths agree.
    library()->TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    face->sizes.emplace(pointSize, font);
    return font;
}

int TtfFonts::LineHeight(FontFace face, int pointSize) {
    TTF_Font* font = Font(face, pointSize);
    return font != nullptr ? library()->TTF_FontHeight(font)
                           : approximate_.LineHeight(face, pointSize);
}

int TtfFonts::Width(FontFace face, int pointSize, std::string_view text) {
    TTF_Font* font = Font(face, pointSize);
    if (font == nullptr) {
        return approximate_.Width(face, pointSize, text);
    }
    if (text.empty()) {
        return 0;
    }
    scratch_.assign(text);
    int width = 0;
    int height = 0;
    // Nonzero means that the text could not be measured.
    if (library()->TTF_SizeUTF8(font, scratch_.c_str(), &width, &height) != 0) {
        return approximate_.Width(face, pointSize, text);
    }
    return width;
}

std::shared_ptr<TtfFonts> DefaultFonts() {
    static const std::shared_ptr<TtfFonts> fonts = std::make_shared<TtfFonts>();
    return fonts;
}

}  // namespace vorra::engine::fonts
