/*
 * Hands frame-rate changes, quit requests and links to the current engine and reads the target
 * back from it; no state is kept here, so each call acts on whichever engine is current.
 */
#include "platform/engine/link_opener.h"
#include "platform/engine/application.h"

#include "platform/engine/engine.h"

namespace vorra::engine {

int Application::targetFrameRate() {
    return Engine::Current().time().targetFrameRate;
}
void Application::SetTargetFrameRate(int framesPerSecond) {
    Engine::Current().SetTargetFrameRate(framesPerSecond);
}
void Application::Quit() {
    Engine::Current().Quit();
}
bool Application::OpenURL(std::string_view url) {
    return Engine::Current().links().Open(url);
}
std::string Application::engineVersion() {
    return "vorra-engine " + std::string(vorra::Device::AppVersion());
}

}  // namespace vorra::engine
