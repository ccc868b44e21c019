#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace kiv::engine {

// Turns the back key (Escape, the phone's back button) into an event that the screen wires to
// its target. It polls the key, so an open dialog that takes the key first keeps it.
class GlobalKeyInputHandler final : public vorra::engine::Component {
  public:
    vorra::engine::Event<> onEscape;

    void Update() override;
};

// Shows its object only on the phone platforms it is meant for; on desktop builds it always
// hides it (store buttons, rating prompts and the like have no meaning there).
class PlatformDependendEnabler final : public vorra::engine::Component {
  public:
    bool enableIOS = true;
    bool enableAndroid = true;

    void Awake() override;
};

// Writes "<app version> [<engine version>]" into the text on its object when it starts.
class VersionLabelController final : public vorra::engine::Component {
  public:
    void Start() override;
};

}  // namespace kiv::engine

namespace vorra::screens {

// "<app version> [<engine version>]", as the version labels show it.
std::string VersionText();

}  // namespace vorra::screens
