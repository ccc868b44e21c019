/*
 * Opens and closes the joker panel, fills its labels from the store's catalogue and starts
 * purchases. Show sets shown_, which lets the back key and Update close the panel; Hide clears it.
 * Labels and buy buttons both take their product id from their object's name, so renaming such an
 * object cuts it off from its product.
 */
#include "table/joker_dialog_controller.h"

#include <string>

#include "ads/ad_mediator.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/text.h"
#include "platform/engine/widgets.h"
#include "screens/dialogs/transform_scaler.h"
#include "stats/iap_manager.h"

namespace vorra::table {

using kiv::AdMediator::AdMediator;
using vorra::services::store::Product;

void JokerDialogController::Show() {
    if (!IAPManager::IsInitialized()) {
        return;
    }
    FillLabels();
    if (jokerVideoButton) {
        // Readiness is checked at opening and not in Update, so a video that finishes loading
        // while the panel is open does not bring the button up.
        jokerVideoButton->SetActive(AdMediator::IsRewardedVideoLoaded(0));
    }
    shown_ = true;
    if (dim) {
        dim->SetActive(true);
    }
    if (closeButton) {
        closeButton->Focus();
    }
    if (auto* scaler = gameObject().GetComponent<kiv::engine::TransformScaler>()) {
        scaler->Maximize();
    }
}

void JokerDialogController::Hide() {
    shown_ = false;
    if (dim) {
        dim->SetActive(false);
    }
    if (auto* scaler = gameObject().GetComponent<kiv::engine::TransformScaler>()) {
        scaler->Minimize();
    }
}

bool JokerDialogController::OnBackKey() {
    // A hidden panel reports the key as unhandled.
    if (!shown_) {
        return false;
    }
    Hide();
    return true;
}

void JokerDialogController::Update() {
    // The stock is watched, not the purchase itself. Opening the panel with jokers in hand would
    // close it at the next Update; GetJoker calls Show only when none are left.
    if (shown_ && IAPManager::AvailableJokers() > 0) {
        Hide();
    }
}

void JokerDialogController::FillLabels() {
    const auto* controller = IAPManager::Instance ? IAPManager::Instance->controller : nullptr;
    for (const auto& label : labels) {
        if (!label) {
            continue;
        }
        const std::string& id = label->gameObject().name();
        const Product* product = controller != nullptr ? controller->WithID(id) : nullptr;
        // An unknown id leaves the label's earlier text in place, and the remaining labels are
        // still filled.
        if (product == nullptr) {
            Log::Info("No product found: " + id);
            continue;
        }
        std::string text = product->metadata.localizedDescription;
        text += " (";
        text += product->metadata.localizedPriceString;
        text += ")";
        label->text = text;
    }
}

void BuyButtonController::InitiateBuy() {
    if (!IAPManager::IsInitialized() || !IAPManager::Instance->controller) {
        return;
    }
    IAPManager::Instance->controller->InitiatePurchase(gameObject().name());
}

}  // namespace vorra::table
