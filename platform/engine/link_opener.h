#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorra::engine {

// Opens a link in the desktop's browser or store app. The link is handed to the launcher as a
// single argument, never through a shell, and only when it starts with a scheme ("https:",
// "market:", ...) and has no control characters, so it can neither run a command nor pass as
// an option of the launcher. Without a desktop session the request is only logged.
class LinkOpener {
  public:
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    LinkOpener();
    ~LinkOpener();
    bool Open(std::string_view url);
    // Replaces the process launcher (tests record the command instead).
    void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    static bool IsOpenable(std::string_view url);

  private:
    Launcher launcher_;
};

}  // namespace vorra::engine
