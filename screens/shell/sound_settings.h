#pragma once

#include <string_view>

namespace vorra::screens {

// The one preference key "sound" holds two independent values: its float is the volume of the
// settings panel (0 to 1, default 0.5) and its integer is the on/off switch of the sound toggle
// (default 1). The store keeps both types under one key side by side, so each control reads and
// writes only its own type and neither overwrites the other. What is heard is their product:
// the master volume is volume × switch, so switching the sound off silences the game without
// losing the chosen volume, and switching it on again brings that volume back.
struct SoundSettings {
    static constexpr std::string_view KEY = "sound";
    static constexpr float DEFAULT_VOLUME = 0.5f;
    static constexpr int DEFAULT_ON = 1;

    static float Volume();
    static bool On();
    // Sets the engine's master volume from the two stored values.
    static void Apply();
};

}  // namespace vorra::screens
