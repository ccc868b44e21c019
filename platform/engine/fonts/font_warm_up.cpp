/*
 * Opens both font faces ahead of use by asking each for its line height.
 */
#include "platform/engine/fonts/font_warm_up.h"

#include <utility>

#include "platform/engine/fonts/ttf_fonts.h"
#include "platform/engine/text_layout.h"

namespace vorra::engine::fonts {

// The thread holds its own shared_ptr, which keeps the fonts alive while it runs.
FontWarmUp::FontWarmUp(std::shared_ptr<TtfFonts> fonts)
    : thread_([fonts = std::move(fonts)] {
          for (const FontFace face : {FontFace::Regular, FontFace::Bold}) {
              fonts->LineHeight(face, TextLayouter::REFERENCE_POINT_SIZE);
          }
      }) {}

FontWarmUp::~FontWarmUp() {
    thread_.join();
}

}  // namespace vorra::engine::fonts
