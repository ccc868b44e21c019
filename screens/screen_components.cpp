/*
 * Three small components for screen objects, independent of one another, and the version text that
 * one of them shows. Each does its work in one engine callback: the key is polled every Update,
 * while the platform choice and the label are settled once.
 */
#include "screens/screen_components.h"

#include <string>

#include "platform/core/device.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/text.h"

namespace kiv::engine {

using vorra::engine::Input;
using vorra::engine::KeyCode;

void GlobalKeyInputHandler::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) {
        onEscape.Invoke();
    }
}

// A platform kind without a case here leaves the object's active state as it is.
void PlatformDependendEnabler::Awake() {
    switch (vorra::Device::Platform()) {
        case vorra::PlatformKind::Android:
            gameObject().SetActive(enableAndroid);
            break;
        case vorra::PlatformKind::IOS:
            gameObject().SetActive(enableIOS);
            break;
        case vorra::PlatformKind::Desktop:
            gameObject().SetActive(false);
            break;
    }
}

void VersionLabelController::Start() {
    if (auto* text = gameObject().GetComponent<vorra::engine::Text>()) {
        text->text = vorra::screens::VersionText();
    }
}

}  // namespace kiv::engine

namespace vorra::screens {

// With versions "1.4" and "2.0" the result is "1.4 [2.0]".
std::string VersionText() {
    return std::string(vorra::engine::Application::version()) + " [" +
           vorra::engine::Application::engineVersion() + "]";
}

}  // namespace vorra::screens
