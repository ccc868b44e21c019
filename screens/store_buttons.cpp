/*
 * Decides whether three store buttons show and opens a market link built from a package id for
 * each. LinkedAppButton makes up its mind once, in Awake, and opens its link directly; the rate
 * and ad-free buttons go through RatingPromptState's store page call. The rate button alone
 * decides again later, each time the prompt reports an answer.
 */
#include "screens/store_buttons.h"

#include "lib/core/string_extensions.h"
#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/services/rating/rating_prompt_state.h"
#include "platform/services/rating/store_links.h"
#include "screens/dialogs/rating_prompt.h"
#include "screens/main_menu_controller.h"

using vorra::services::RatingPromptState;
using vorra::services::StoreLinks;

void LinkedAppButton::Awake() {
    if (kiv::core::StringExtensions::IsNullOrEmpty(androidPackage)) {
        gameObject().SetActive(false);
    }
}

void LinkedAppButton::OpenLink() {
    // Awake hides the button only for an empty id, so a malformed one can still get here and is
    // turned away before a link is built from it.
    if (!StoreLinks::IsPackageId(androidPackage)) {
        vorra::Log::Warning(std::string("store link refused: no package id \"") + androidPackage +
                            "\"");
        return;
    }
    StoreLinks::Open(StoreLinks::MarketLink(androidPackage));
}

void RateButtonController::Start() {
    if (ratingPromptManager) {
        // The listener captures this component, so its handle is kept for OnDestroy; left
        // registered, it could be called after the component is gone.
        answeredListener_ = ratingPromptManager->answered.AddListener([this] { Refresh(); });
    }
    // The listener covers later answers only, so the state as it stands now is applied here.
    Refresh();
}

void RateButtonController::OnDestroy() {
    if (ratingPromptManager) {
        ratingPromptManager->answered.RemoveListener(answeredListener_);
    }
}

void RateButtonController::Refresh() {
    // With no prompt assigned, a default-constructed state decides.
    const RatingPromptState state =
        ratingPromptManager ? ratingPromptManager->State() : RatingPromptState();
    const bool answered = state.IsWaitingForReminder() || state.HasDeclined() || state.HasRated();
    gameObject().SetActive(answered && !MainMenuController::RunninOnAmazonFire());
}

void RateButtonController::RateApp() {
    RatingPromptState::OpenStorePage(
        StoreLinks::MarketLink(vorra::engine::Application::identifier()));
}

void AdFreeButtonController::Start() {
    if (packageId.empty()) {
        packageId = std::string(vorra::engine::Application::identifier());
    }
    vorra::Log::Info(std::string("package id ") + packageId);
    // The search is case-sensitive and matches anywhere in the id; "torvane.vorra" has no "free"
    // in it, so the ad-free edition does not offer itself.
    const bool supportedByAds = packageId.find("free") != std::string::npos;
    gameObject().SetActive(supportedByAds && !MainMenuController::RunninOnAmazonFire());
}

void AdFreeButtonController::OpenAdFreeAppStore() {
    RatingPromptState::OpenStorePage(StoreLinks::MarketLink(AD_FREE_PACKAGE_ID));
}
