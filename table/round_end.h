#pragma once

#include <functional>
#include <string>

#include "model/game_state.h"
#include "platform/engine/object.h"

namespace vorra::engine {
class Component;
class GameObject;
}  // namespace vorra::engine

class OkDialogControlller;
class SceneLoader;

// The end of a round or game on the table. Once the game has a round or game winner it scores
// the cards left in the hands and tells the local player the result, once: the message, the
// won or lost games counted, the winner's or loser's effect, the game saved and the result
// dialog; its button leads through an interstitial (when the ad mediator shows one) to the
// score summary.
// Whether the result is showing is what closes the table to further moves.
class RoundEnd {
  public:
    using Action = std::function<void()>;

    // The table's effects, dialog and scene loader, read when the round ends: the scene builder
    // wires them after the table is made.
    struct Outlets {
        const vorra::engine::Ref<vorra::engine::GameObject>& fireworks;
        const vorra::engine::Ref<vorra::engine::GameObject>& gameWinAudio;
        const vorra::engine::Ref<vorra::engine::GameObject>& gameLoseAudio;
        const vorra::engine::Ref<vorra::engine::GameObject>& phaseWinAudio;
        const vorra::engine::Ref<vorra::engine::GameObject>& phaseLoseAudio;
        const vorra::engine::Ref<OkDialogControlller>& okDialog;
        const vorra::engine::Ref<SceneLoader>& sceneLoader;
    };

    // How long the table shows the ended round (every hand turned up, each seat's points) before
    // the result dialog covers it, in game seconds.
    static constexpr float REVEAL_SECONDS = 1.5f;

    explicit RoundEnd(Outlets outlets) : outlets_(outlets) {}
    // The component that waits the moment before the dialog; without one it shows at once.
    void RunOn(vorra::engine::Component& host) { host_ = &host; }
    RoundEnd(const RoundEnd&) = delete;
    RoundEnd& operator=(const RoundEnd&) = delete;

    // Whether the round or game has ended; if so the hands are scored and the result shown.
    bool CheckAndHandle(Marlix::GameState& state);
    // Shows the result of the ended round or game; does nothing once it has been shown.
    void ShowResult(const Marlix::GameState& state);
    // Shows the placement's interstitial and runs `afterClose` once it has closed; at once when
    // none is shown (no mediator, no ad loaded, too soon after the last one).
    void ShowInterstitial(const std::string& unitId, Action afterClose);
    void ShowCurrentGameSummary();
    // The ad mediator's interstitial placement at `index`; empty without a mediator.
    static std::string InterstitialName(size_t index);
    bool DialogShown() const { return dialogShown_; }

  private:
    void OpenDialog(const std::string& message, const std::string& interstitial);

    Outlets outlets_;
    vorra::engine::Component* host_ = nullptr;
    bool dialogShown_ = false;
};
