#pragma once

#include <string>
#include <string_view>

#include "platform/core/device.h"

namespace vorra::engine {

// Static access to the application as a whole: the frame-rate target, quitting, opening links,
// and the device facts (language, platform kind, version, package id).
class Application {
  public:
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    static void Quit();
    static bool OpenURL(std::string_view url);

    static std::string_view version() { return vorra::Device::AppVersion(); }
    static std::string_view identifier() { return vorra::Device::PackageId(); }
    // The engine's own version string.
    static std::string engineVersion();
    static vorra::PlatformKind platform() { return vorra::Device::Platform(); }
    static vorra::SystemLanguage systemLanguage() { return vorra::Device::Language(); }
};

}  // namespace vorra::engine
