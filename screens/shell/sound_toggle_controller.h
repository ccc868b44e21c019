#pragma once

#include "platform/engine/component.h"

// The sound on/off switch: it sits on a Toggle, shows the stored switch (the integer under
// "sound", default on) and stores and applies each change. The volume of the settings panel
// is kept apart (see SoundSettings).
class SoundToggleController final : public vorra::engine::Component {
  public:
    void Start() override;
    void Toggle();
    void SoundOn();
    void SoundOff();
};
