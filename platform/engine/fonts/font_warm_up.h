#pragma once

#include <memory>
#include <thread>

namespace vorra::engine::fonts {

class TtfFonts;

// Loads the font library and opens both faces at the layout's reference size on a thread of
// its own, while the window and the graphics driver start on the game's thread: the first
// layout then finds them ready. The fonts are not safe to share between threads: the game's
// thread uses them only once the warm-up has ended, which its destructor waits for.
class FontWarmUp {
  public:
    explicit FontWarmUp(std::shared_ptr<TtfFonts> fonts);
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

  private:
    std::thread thread_;
};

}  // namespace vorra::engine::fonts
