#pragma once

// SDL2_ttf is loaded at run time rather than linked: linked, it and the libraries it brings
// (FreeType, HarfBuzz, GLib, PNG, ...) are loaded and bound before main, ahead of the window.
// Loaded on a thread of its own while the window opens (FontWarmUp), they cost the first
// frame nothing. These are the functions the game uses, under the library's own names.
#include <SDL_ttf.h>

namespace vorra::engine::fonts {

struct TtfLibrary {
    decltype(&::TTF_Init) TTF_Init = nullptr;
    decltype(&::TTF_Quit) TTF_Quit = nullptr;
    decltype(&::TTF_OpenFontRW) TTF_OpenFontRW = nullptr;
    decltype(&::TTF_CloseFont) TTF_CloseFont = nullptr;
    decltype(&::TTF_SetFontHinting) TTF_SetFontHinting = nullptr;
    decltype(&::TTF_FontHeight) TTF_FontHeight = nullptr;
    decltype(&::TTF_FontAscent) TTF_FontAscent = nullptr;
    decltype(&::TTF_SizeUTF8) TTF_SizeUTF8 = nullptr;
    decltype(&::TTF_RenderUTF8_Blended) TTF_RenderUTF8_Blended = nullptr;
};

// The library, loaded once for the whole run (safe from any thread; a second caller waits for
// the first); null when it cannot be loaded or lacks a function, with the reason logged once.
const TtfLibrary* Ttf();

}  // namespace vorra::engine::fonts
