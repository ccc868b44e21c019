#pragma once

// SDL2_ttf is loaded at run time rather than linked: linked, it and the libraries it brings
// (FreeType, HarfBuzz, GLib, PNG, ...) are loaded and bound before main, ahead of the window.
// Loaded on a thread of its own while the window opens (FontWarmUp), they cost the first
// frame nothing; and they are held only until the fonts let them go, so a picture at rest does
// not keep them (some 1.8 MiB resident). These are the functions the game uses, under the
// library's own names.
#include <SDL_ttf.h>

#include "platform/core/held_library.h"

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

// A hold on the library, from any thread: the first hold loads and starts it (TTF_Init), and
// when the last one goes it is stopped (TTF_Quit) and unloaded. get() is null when it cannot be
// loaded, lacks a function or does not start; that is logged once, and the library is not
// tried again in this run.
class TtfHold : public LibraryHold<TtfLibrary> {
  public:
    TtfHold();
};

// Whether the library is loaded now.
bool TtfLoaded();

}  // namespace vorra::engine::fonts
