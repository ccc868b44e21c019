#pragma once

#include "platform/engine/capabilities.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace vorra::engine {
class CanvasGroup;
class GameObject;
}  // namespace vorra::engine
class SceneLoader;

// A page laid over a screen (the rules): shown by activating its object, closed by its button
// or the back key, which it takes before the screen beneath can.
class ModalPage final : public vorra::engine::Component, public vorra::engine::IBackKeyHandler {
  public:
    void Show();
    void Close();
    bool OnBackKey() override;
};

// While a notice holds the screen (its group is modal), the screen beneath is dimmed and the
// back key leaves the app, as it does on the main menu beneath, rather than doing nothing.
class NoticeGuard final : public vorra::engine::Component, public vorra::engine::IBackKeyHandler {
  public:
    vorra::engine::Ref<vorra::engine::CanvasGroup> group;
    vorra::engine::Ref<vorra::engine::GameObject> dim;
    vorra::engine::Ref<SceneLoader> sceneLoader;

    void Update() override;
    bool OnBackKey() override;
};
