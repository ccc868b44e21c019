#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/component.h"

namespace vorra::engine {
class AsyncOperation;
class AudioClip;
class Engine;
class GameObject;
}  // namespace vorra::engine

// Every screen change goes through the screen's loader: it fires the transition overlay's
// "open" trigger, loads the next screen in the background with its activation held back and
// lets it replace this one once the overlay has covered the screen (doLoad). A loader serves
// one transition in its life; the next screen brings its own. It sits on the overlay object,
// which also carries the Animator and the AudioSource.
class SceneLoader final : public vorra::engine::Component {
  public:
    std::shared_ptr<const vorra::engine::AudioClip> clipClose;
    std::shared_ptr<const vorra::engine::AudioClip> clipOpen;
    std::shared_ptr<vorra::engine::AsyncOperation> asyncOp;
    bool allowInterstitial = false;

    void LoadScene(std::string_view scene, bool allowInterstitial);
    void LoadMainMenuScene(bool allowInterstitial);
    void LoadGameConfigScene();
    void LoadGameScene();
    void LoadGameSummaryScene(bool allowInterstitial);
    void LoadStatsScene();
    // Lets the pending load replace the screen; nothing without one.
    void doLoad();
    void PlayCloseClip();
    void PlayOpenClip();
    void QuitApplication();

    // Whether a transition has been asked for (the loader is no longer idle).
    bool isLoading() const { return asyncOp != nullptr; }

    void Awake() override;

  private:
    void PlayOnce(const std::shared_ptr<const vorra::engine::AudioClip>& clip);
};

namespace vorra::screens {

// How long the curtain takes to cover and to uncover the screen, in unscaled seconds.
inline constexpr float TRANSITION_COVER_SECONDS = 0.25f;
inline constexpr float TRANSITION_UNCOVER_SECONDS = 0.3f;

// Builds a screen's transition overlay: a canvas above every other one with a felt curtain
// that starts covering the screen and uncovers it, and that covers it again on the trigger
// "open" before it calls doLoad. While the curtain closes and covers, the overlay is modal, so
// neither taps nor keys reach the screen beneath.
SceneLoader& BuildTransitionOverlay(vorra::engine::Engine& engine);

}  // namespace vorra::screens
