/*
 * Handles a press of the joker button and keeps its label and size in step with what a press can
 * give. Start launches a routine that updates before its first wait and then once a second, so the
 * display does not wait for the first tick. The joker count lives in IAPManager and is read afresh
 * on each press and tick; the state kept here is the flag for the video request.
 */
#include "table/get_joker_button_controller.h"

#include <string>

#include "ads/ad_mediator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "platform/engine/text.h"
#include "platform/engine/visibility.h"
#include "screens/dialogs/transform_scaler.h"
#include "stats/iap_manager.h"
#include "table/game_controller2.h"
#include "table/joker_dialog_controller.h"

namespace vorra::table {

using kiv::AdMediator::AdMediator;

void GetJokerButtonController::GetJoker() {
    const int32_t jokers = IAPManager::AvailableJokers();
    if (jokers > 0) {
        IAPManager::SetAvailableJokers(jokers - 1);
        if (GameController2::Instance != nullptr) {
            GameController2::Instance->GiveJockerToPlayer();
        }
    } else if (IAPManager::IsInitialized()) {
        if (jokerDialogController) {
            jokerDialogController->Show();
        }
    } else if (AdMediator::IsRewardedVideoLoaded(0)) {
        if (GameController2::Instance != nullptr) {
            GameController2::Instance->ShowRewardedVideoDialog();
        }
    }
}

void GetJokerButtonController::Start() {
    StartCoroutine(ShowAvailability());
}

bool GetJokerButtonController::OnKey(const vorra::engine::KeyEvent& event) {
    if (event.key != vorra::engine::KeyCode::J) {
        return false;
    }
    if (event.down && vorra::engine::CouldBeSeen(gameObject())) {
        GetJoker();
    }
    // J counts as handled on release and while the button is hidden too, though neither gives a
    // joker.
    return true;
}

vorra::engine::Routine GetJokerButtonController::ShowAvailability() {
    while (true) {
        UpdateAvailability();
        co_await vorra::engine::WaitForSeconds{1};
    }
}

void GetJokerButtonController::UpdateAvailability() {
    const int32_t jokers = IAPManager::AvailableJokers();
    if (label) {
        std::string text = "Joker (";
        text += std::to_string(jokers);
        text += ")";
        label->text = text;
    }
    auto* scaler = gameObject().GetComponent<kiv::engine::TransformScaler>();
    if (scaler == nullptr) {
        return;
    }
    if (jokers != 0) {
        scaler->Maximize();
        return;
    }
    // The flag is set before the fetch and not cleared in this class, so later ticks do not repeat
    // the request while the video loads.
    if (!_rewardedVideoRequested && !AdMediator::IsRewardedVideoLoaded(0)) {
        _rewardedVideoRequested = true;
        AdMediator::FetchAsyncRewardedVideo(0);
    }
    if (AdMediator::IsRewardedVideoLoaded(0) || IAPManager::IsInitialized()) {
        scaler->Maximize();
    } else {
        scaler->Minimize();
    }
}

}  // namespace vorra::table
