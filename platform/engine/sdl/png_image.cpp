#include "platform/engine/sdl/png_image.h"

#include <png.h>

#include <cstring>

#include "platform/core/log.h"
#include "platform/core/shared_library.h"

namespace vorra::engine {
namespace {

// libpng is loaded with the first picture read or written rather than linked: only
// screenshots and the tests that compare them use it, and linked it would load before every
// start's first frame. These are the functions used, under the library's own names.
struct Png {
    decltype(&::png_image_write_to_file) png_image_write_to_file = nullptr;
    decltype(&::png_image_begin_read_from_file) png_image_begin_read_from_file = nullptr;
    decltype(&::png_image_finish_read) png_image_finish_read = nullptr;
    decltype(&::png_image_free) png_image_free = nullptr;
};

#define VORRA_PNG_TEXT(x) #x
#define VORRA_PNG_SONAME(dll, so) "libpng" VORRA_PNG_TEXT(dll) ".so." VORRA_PNG_TEXT(so)

// Loaded once for the whole run; null when the library cannot be loaded or lacks a function,
// with the reason logged once.
const Png* LoadPng() {
    static const Png* const loaded = []() -> const Png* {
        static const SharedLibrary& library = SharedLibrary::KeptForTheRun(
            VORRA_PNG_SONAME(PNG_LIBPNG_VER_DLLNUM, PNG_LIBPNG_VER_SONUM));
        if (!library.isOpen()) {
            vorra::Log::Error("cannot load the PNG library: " + library.error());
            return nullptr;
        }
        static Png png;
        SharedLibrary::Binder bind(library);
        bind(png.png_image_write_to_file, "png_image_write_to_file");
        bind(png.png_image_begin_read_from_file, "png_image_begin_read_from_file");
        bind(png.png_image_finish_read, "png_image_finish_read");
        bind(png.png_image_free, "png_image_free");
        if (!bind.complete()) {
            vorra::Log::Error("cannot load the PNG library: a function is missing");
            return nullptr;
        }
        return &png;
    }();
    return loaded;
}

}  // namespace

bool WritePng(const Image& image, const std::string& path) {
    const Png* lib = LoadPng();
    if (lib == nullptr) {
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (lib->png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr) == 0) {
        vorra::Log::Error("cannot write " + path + ": " + png.message);
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, Image& image) {
    const Png* lib = LoadPng();
    if (lib == nullptr) {
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (lib->png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (lib->png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0) {
        lib->png_image_free(&png);
        return false;
    }
    return true;
}

}  // namespace vorra::engine
