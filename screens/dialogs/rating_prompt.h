#pragma once

#include "platform/engine/capabilities.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/services/rating/rating_prompt_state.h"

namespace vorra {
class PreferencesStore;
}
namespace vorra::engine {
class Engine;
}

// The rating prompt: a small dialog that asks whether the player enjoys the game, with "rate
// now" (opens this app's store page), "later" (the prompt waits for its reminder) and "no
// thanks". It sits on its own canvas, which is active exactly while the prompt shows, and holds
// the screen while it does; the back key answers "later". The answers are kept in the
// preferences (RatingPromptState).
class RatingPrompt final : public vorra::engine::Component, public vorra::engine::IBackKeyHandler {
  public:
    // The store the answers are kept in; absent, the shared one.
    vorra::PreferencesStore* preferences = nullptr;
    // After each answer, once the prompt has closed.
    vorra::engine::Event<> answered;

    vorra::services::RatingPromptState State() const {
        return vorra::services::RatingPromptState(preferences);
    }
    bool IsShown() const;

    void RateNow();
    void Later();
    void NoThanks();
    bool OnBackKey() override;

  private:
    void Close();
};

// Builds the prompt on a canvas of its own named "RatingPrompt" at `sortOrder`, closed.
RatingPrompt& BuildRatingPrompt(vorra::engine::Engine& engine, int sortOrder);
