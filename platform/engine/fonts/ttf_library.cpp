/*
 * Loads SDL2_ttf at run time and hands out its functions through one HeldLibrary for the whole
 * process. That object gets the library's file name and the two functions that start and stop it;
 * TtfHold and TtfLoaded both go through it and so see the same state.
 */
#include "platform/engine/fonts/ttf_library.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/shared_library.h"

namespace vorra::engine::fonts {
namespace {

// Binds and starts the library; false (logged) when any of it fails.
bool Open(const SharedLibrary& library, TtfLibrary& ttf) {
    if (!library.isOpen()) {
        vorra::Log::Error("cannot load the font library: " + library.error());
        return false;
    }
    SharedLibrary::Binder bind(library);
    bind(ttf.TTF_Init, "TTF_Init");
    bind(ttf.TTF_Quit, "TTF_Quit");
    bind(ttf.TTF_OpenFontRW, "TTF_OpenFontRW");
    bind(ttf.TTF_CloseFont, "TTF_CloseFont");
    bind(ttf.TTF_SetFontHinting, "TTF_SetFontHinting");
    bind(ttf.TTF_FontHeight, "TTF_FontHeight");
    bind(ttf.TTF_FontAscent, "TTF_FontAscent");
    bind(ttf.TTF_SizeUTF8, "TTF_SizeUTF8");
    bind(ttf.TTF_RenderUTF8_Blended, "TTF_RenderUTF8_Blended");
    if (!bind.complete()) {
        vorra::Log::Error("cannot load the font library: a function is missing");
        return false;
    }
    // Runs only once every pointer is bound, as it is itself called through one of them.
    // TTF_GetError below needs no binding: it is a macro for SDL's own error function.
    if (ttf.TTF_Init() != 0) {
        vorra::Log::Error(std::string("cannot start the font system: ") + TTF_GetError());
        return false;
    }
    return true;
}

// Every font was closed before its hold went.
void Close(const TtfLibrary& ttf) {
    ttf.TTF_Quit();
}

// Created on first use and never deleted, so fonts destroyed late, during static destruction, can
// still give back their hold.
HeldLibrary<TtfLibrary>& Library() {
    static HeldLibrary<TtfLibrary>* const library =
        new HeldLibrary<TtfLibrary>("libSDL2_ttf-2.0.so.0", Open, Close);
    return *library;
}

}  // namespace

TtfHold::TtfHold() : LibraryHold(Library()) {}

bool TtfLoaded() {
    return Library().Loaded();
}

}  // namespace vorra::engine::fonts
