#pragma once

#include <optional>

#include "platform/engine/capabilities.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace vorra::engine {
class Slider;
class Transform;
}  // namespace vorra::engine

// The settings panel's logic: the master volume and the process-wide game speed (seconds per
// computer step and per card move; larger is slower), both kept in the preferences store. The
// panel opens and closes through its Animator's trigger "on"; while it is open the back key
// closes it.
class AppSettingsController final : public vorra::engine::Component,
                                    public vorra::engine::IBackKeyHandler {
  public:
    static constexpr float DEFAULT_SPEED = 0.25f;
    // 0 until the first panel starts: then card moves and computer waits take no time.
    static float gameSpeed;

    // The step time the game plays at: gameSpeed, unless a run fixed one for itself (autoplay
    // plays at 0 whatever the panels read from the player's settings). The table and the card
    // layouts read it where they need it.
    static float GameSpeed() { return fixedSpeed_ ? *fixedSpeed_ : gameSpeed; }
    static void FixGameSpeed(std::optional<float> speed) { fixedSpeed_ = speed; }

    vorra::engine::Ref<vorra::engine::Slider> audioVolumeSlider;
    vorra::engine::Ref<vorra::engine::Slider> gameSpeedSlider;

    void Start() override;
    void UpdateAudioVolume();
    void UpdateGameSpeed();
    void ShowDialog();
    void HideDialog();
    // Whether the panel is open or opening.
    bool isOpen() const;

    bool OnBackKey() override;

  private:
    static inline std::optional<float> fixedSpeed_;
};

namespace vorra::screens {

// The slider's range of game speeds, in seconds per step.
inline constexpr float MIN_GAME_SPEED = 0.05f;
inline constexpr float MAX_GAME_SPEED = 1.0f;

// Builds the settings panel under `parent` (a canvas): a modal layer with the volume and speed
// sliders, the sound switch and a close button, wired to its AppSettingsController, closed at
// first. Any screen (the menu, later the table) adds it this way and opens it with ShowDialog.
AppSettingsController& BuildSettingsPanel(vorra::engine::Engine& engine,
                                          vorra::engine::Transform& parent);

}  // namespace vorra::screens
