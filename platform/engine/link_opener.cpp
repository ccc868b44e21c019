/*
 * Checks a link and starts xdg-open on it as a separate process. Open calls launcher_, which is
 * LaunchOnDesktop unless SetLauncher replaced it, and that goes on to SpawnDetached when a display
 * is set. With this launcher, true means that the process started; its exit status is not looked
 * at.
 */
#include "platform/engine/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <thread>

#include "platform/core/log.h"

// POSIX leaves this declaration to the program; it passes our environment on to the child.
extern char** environ;

namespace vorra::engine {
namespace {

// A variable that is set but empty counts as no display.
bool HasDesktop() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
}

bool SpawnDetached(const std::vector<std::string>& argv) {
    // The pointers borrow from argv, which must stay unchanged until the spawn call returns.
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    // Returns an error number rather than -1, so anything but 0 is a failure.
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        return false;
    }
    // The opener hands the link to the desktop and exits; reap it off the main thread.
    std::thread([pid] {
        // Blocks until the child exits; unreaped, it would remain a zombie.
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

bool LaunchOnDesktop(const std::vector<std::string>& argv) {
    if (!HasDesktop()) {
        vorra::Log::Info("no desktop to open " + argv.back());
        return false;
    }
    return SpawnDetached(argv);
}

}  // namespace

LinkOpener::LinkOpener() : launcher_(LaunchOnDesktop) {}

LinkOpener::~LinkOpener() = default;

bool LinkOpener::IsOpenable(std::string_view url) {
    // scheme = letter *( letter / digit / "+" / "-" / "." ) ":"
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 ||
        std::isalpha(static_cast<unsigned char>(url[0])) == 0) {
        return false;
    }
    for (size_t i = 1; i < colon; ++i) {
        // The character tests are undefined for negative char values, hence the cast.
        const auto c = static_cast<unsigned char>(url[i]);
        if (std::isalnum(c) == 0 && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    // Covers the whole link, not just the scheme; bytes above 0x7f, as in UTF-8, pass.
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}

bool LinkOpener::Open(std::string_view url) {
    if (!IsOpenable(url)) {
        vorra::Log::Warning("not a link: " + std::string(url));
        return false;
    }
    vorra::Log::Info("opening " + std::string(url));
    const bool opened = launcher_({"xdg-open", std::string(url)});
    if (!opened) {
        vorra::Log::Warning("could not open " + std::string(url));
    }
    return opened;
}

}  // namespace vorra::engine
