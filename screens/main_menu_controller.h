#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace vorra::engine {
class GameObject;
class Text;
}  // namespace vorra::engine
class OkDialogControlller;
class SceneLoader;

// Runs the main menu: on start it sets the menu's frame rate, loads the saved game and offers
// to resume it only while that game has no winner, and shows the version; the back key leaves
// the app through the screen's loader. It also answers whether the game runs on an Amazon Fire
// device, where the store buttons are hidden.
//
// When the preferences file or the saved game could not be read and was kept aside since the
// last main menu, it tells the player once, in `damageNotice`: what was lost and where the copy
// is. The notice opens as the menu starts, before any of the menu's own pages can be opened,
// and holds the screen until it is answered, so it never lies on top of another dialog; the
// privacy notice lies beneath it on a lower canvas.
class MainMenuController final : public vorra::engine::Component {
  public:
    static constexpr int FRAME_RATE = 30;

    vorra::engine::Ref<vorra::engine::GameObject> buttonResumeGame;
    vorra::engine::Ref<SceneLoader> sceneLoader;
    vorra::engine::Ref<vorra::engine::Text> versionLabel;
    vorra::engine::Ref<OkDialogControlller> damageNotice;
    // Asks before a new game replaces an unfinished saved one.
    vorra::engine::Ref<OkDialogControlller> newGameQuestion;

    void Start() override;
    void Update() override;
    void Exit();
    // The new-game button: with a game to resume it asks first, since starting replaces it.
    void NewGame();
    void OnHideApp(bool isGameShown);

    static bool RunninOnAmazonFire();
};
