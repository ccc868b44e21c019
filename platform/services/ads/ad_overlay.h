#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/capabilities.h"
#include "platform/engine/component.h"
#include "platform/engine/math/vector.h"
#include "platform/engine/object.h"
#include "platform/engine/time.h"
#include "platform/services/ads/ad_look.h"
#include "platform/services/ads/ad_texts.h"

namespace vorra::engine {
class Button;
class Canvas;
class CanvasGroup;
class Engine;
class GameObject;
class Text;
class UIRect;
}  // namespace vorra::engine

namespace vorra::services::ads {

enum class FullscreenAdKind { Interstitial, RewardedVideo };

// What a fullscreen advertisement shows, already in the player's language.
struct FullscreenAdContent {
    FullscreenAdKind kind = FullscreenAdKind::Interstitial;
    std::string title;
    std::string text;
    AdPalette palette;
    AdTexts texts;
    int seconds = DEFAULT_VIDEO_SECONDS;  // a video's length
};

// How a fullscreen advertisement ended: closed by the player (or with its screen), or, for a
// video, watched to its end.
enum class AdEnding { Closed, Completed };

// A shown fullscreen advertisement: a card in the creative's colours over everything, with its
// title and text, an "Ad" label and a Close button. A video also counts its seconds down in
// real time (the game's speed does not shorten it) and fills a bar, then ends as completed and
// removes itself. Close, Return on the focused Close and the back key end an interstitial; on a
// video they first ask whether to give the reward up ("Keep watching" or "Close"), and the
// video stands still while it asks. Destroyed any other way (its scene is replaced), the ad
// ends as closed. The overlay follows the screen's size and orientation every frame.
class AdOverlay final : public vorra::engine::Component, public vorra::engine::IBackKeyHandler {
  public:
    AdOverlay();
    ~AdOverlay() override;

    // Runs once, on the main thread, when the ad ends.
    std::function<void(AdEnding)> onEnd;

    FullscreenAdKind kind() const { return content_.kind; }
    bool asking() const { return asking_; }
    // The whole seconds of the video still to run, as shown.
    int secondsLeft() const;

    // The Close button: an interstitial ends, a video asks first.
    void CloseRequested();
    void KeepWatching();
    // Ends the ad as closed (for a video, without its reward) and removes the overlay.
    void Close();

    void Update() override;
    bool OnBackKey() override;
    void OnDestroy() override;

  private:
    friend AdOverlay& BuildAdOverlay(vorra::engine::Engine& engine,
                                     const FullscreenAdContent& content);
    struct Parts;

    void Fit(vorra::engine::Vector2 size);
    void FitQuestion(vorra::engine::Vector2 size);
    void ShowProgress();
    void End(AdEnding ending);

    FullscreenAdContent content_;
    std::unique_ptr<Parts> parts_;
    vorra::engine::Vector2 fitted_;
    double elapsed_ = 0;
    int shownSeconds_ = -1;
    float fade_ = 0;
    bool asking_ = false;
    bool ended_ = false;
    // Held while something moves: the fade in, the countdown.
    std::optional<vorra::engine::HighFrameRateRequest> fast_;
};

// Builds the ad as a root of the active scene, shown at once: "AdOverlay", a modal canvas above
// every screen and dialog, with the children "Close" and, for a video, "Confirm",
// "KeepWatching" and "GiveUp" (the question, hidden until asked). The Close button takes the
// keyboard focus.
AdOverlay& BuildAdOverlay(vorra::engine::Engine& engine, const FullscreenAdContent& content);

}  // namespace vorra::services::ads
