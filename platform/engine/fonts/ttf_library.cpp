#include "platform/engine/fonts/ttf_library.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/shared_library.h"

namespace vorra::engine::fonts {

const TtfLibrary* Ttf() {
    static const TtfLibrary* const loaded = []() -> const TtfLibrary* {
        static const SharedLibrary& library = SharedLibrary::KeptForTheRun("libSDL2_ttf-2.0.so.0");
        if (!library.isOpen()) {
            vorra::Log::Error("cannot load the font library: " + library.error());
            return nullptr;
        }
        static TtfLibrary ttf;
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
            return nullptr;
        }
        return &ttf;
    }();
    return loaded;
}

}  // namespace vorra::engine::fonts
