#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace vorra::engine {
class GameObject;
}
class RatingPrompt;

// The buttons that lead to a store page: another app's, this app's rating, the ad-free edition.
// Each sits on its button's object and hides the button where it has nothing to offer.

// Opens the store page of another app; hidden when it names none.
class LinkedAppButton final : public vorra::engine::Component {
  public:
    std::string androidPackage;
    std::string iOSAppId;  // kept for the scene, not used

    void Awake() override;
    void OpenLink();
};

// Offers to rate the game once the rating prompt has had an answer: shown while the prompt
// waits after "later", or once the player declined or rated, never on an Amazon Fire.
class RateButtonController final : public vorra::engine::Component {
  public:
    vorra::engine::Ref<RatingPrompt> ratingPromptManager;

    // Decides, and decides again after each answer the prompt gets.
    void Start() override;
    void OnDestroy() override;
    // Shows or hides the button by the prompt's answers.
    void Refresh();
    void RateApp();

  private:
    int answeredListener_ = 0;
};

// Offers the ad-free edition from the ad-supported one (a package id with "free" in it), never
// on an Amazon Fire.
class AdFreeButtonController final : public vorra::engine::Component {
  public:
    static constexpr const char* AD_FREE_PACKAGE_ID = "torvane.vorra";

    // This app's package id; the scene leaves the app's own.
    std::string packageId;

    void Start() override;
    void OpenAdFreeAppStore();
};
