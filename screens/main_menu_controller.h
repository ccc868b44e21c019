#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace vorra::engine {
class GameObject;
class Text;
}  // namespace vorra::engine
class SceneLoader;

// Runs the main menu: on start it sets the menu's frame rate, loads the saved game and offers
// to resume it only while that game has no winner, and shows the version; the back key leaves
// the app through the screen's loader. It also answers whether the game runs on an Amazon Fire
// device, where the store buttons are hidden.
class MainMenuController final : public vorra::engine::Component {
  public:
    static constexpr int FRAME_RATE = 30;

    vorra::engine::Ref<vorra::engine::GameObject> buttonResumeGame;
    vorra::engine::Ref<SceneLoader> sceneLoader;
    vorra::engine::Ref<vorra::engine::Text> versionLabel;

    void Start() override;
    void Update() override;
    void Exit();
    void OnHideApp(bool isGameShown);

    static bool RunninOnAmazonFire();
};
