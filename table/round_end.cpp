/*
 * Detects the end of a round or game and leads the local player from the result to the score
 * summary. CheckAndHandle scores the hands, then ShowResult plays the effects, counts a finished
 * game and saves. After the reveal wait OpenDialog shows the message, and its button runs
 * ShowInterstitial and then ShowCurrentGameSummary. dialogShown_ is set before the wait and not
 * cleared again, so one object reports one result.
 */
#include "table/round_end.h"

#include <string>

#include "ads/ad_mediator.h"
#include "app_state/application_state.h"
#include "platform/core/log.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "screens/dialogs/ok_dialog_controlller.h"
#include "screens/shell/scene_loader.h"
#include "screens/texts/i18n_text.h"
#include "stats/player_statistics_controller.h"
#include "table/effect_replay.h"

bool RoundEnd::CheckAndHandle(Marlix::GameState& state) {
    if (state.PhaseWinner() == nullptr && state.GameWinner() == nullptr) {
        return false;
    }
    // Scoring comes before ShowResult because that call also saves; in the other order the save
    // could lack the points.
    state.ComputeCardPoints();
    ShowResult(state);
    return true;
}

void RoundEnd::ShowResult(const Marlix::GameState& state) {
    // Without this guard a repeated check would count the same game twice in the statistics.
    if (dialogShown_) {
        return;
    }
    dialogShown_ = true;
    const Marlix::PlayerStatePtr local = state.GetPlayerState(0);
    // The placement after a phase; after a game the second one.
    std::string interstitial = InterstitialName(0);
    std::string message;
    // The game winner is asked for first, so when both winners exist the player is told of the
    // game and not just the phase.
    if (const Marlix::PlayerStatePtr winner = state.GameWinner()) {
        if (winner != local) {
            message = I18nText::GetI18nString("game_winner");
            message += winner->Name;
            PlayerStatisticsController::IncGamesLost();
            ReplayEffect(outlets_.gameLoseAudio);
        } else {
            message = I18nText::GetI18nString("you_won_the_game");
            PlayerStatisticsController::IncGamesWon();
            ReplayEffect(outlets_.fireworks);
            ReplayEffect(outlets_.gameWinAudio);
        }
        // With two placements a phase uses the first and a game the second. With only one, index 1
        // yields an empty name, and ShowInterstitial goes straight on to the summary.
        interstitial = InterstitialName(1);
    } else if (const Marlix::PlayerStatePtr phaseWinner = state.PhaseWinner()) {
        if (phaseWinner != local) {
            message = I18nText::GetI18nString("phase_winner");
            message += phaseWinner->Name;
            ReplayEffect(outlets_.phaseLoseAudio);
        } else {
            message = I18nText::GetI18nString("you_won_the_phase");
            ReplayEffect(outlets_.phaseWinAudio);
        }
    }
    vorra::Log::Info(message);
    // Saving here and not from the dialog's button keeps the save independent of the player
    // pressing it.
    Marlix::ApplicationState::Instance.SaveState();
    if (host_ == nullptr) {
        OpenDialog(message, interstitial);
        return;
    }
    // The strings are copied because the locals are gone when the call runs; `this` is not, so the
    // RoundEnd must outlive the wait.
    host_->StartCoroutine(vorra::engine::DelayedCall(
        REVEAL_SECONDS, [this, message, interstitial] { OpenDialog(message, interstitial); }));
}

void RoundEnd::OpenDialog(const std::string& message, const std::string& interstitial) {
    if (outlets_.okDialog) {
        outlets_.okDialog->ShowDialog(
            message, std::string(I18nText::GetI18nString("ok")),
            [this, interstitial] {
                ShowInterstitial(interstitial, [this] { ShowCurrentGameSummary(); });
            },
            std::string(), nullptr, false);
    }
}

void RoundEnd::ShowCurrentGameSummary() {
    if (outlets_.sceneLoader) {
        outlets_.sceneLoader->LoadGameSummaryScene(true);
    }
}

void RoundEnd::ShowInterstitial(const std::string& unitId, Action afterClose) {
    using kiv::AdMediator::AdMediator;
    // The ad closes later, through the dispatcher; by then the table may be gone.
    const bool onTable = host_ != nullptr;
    const vorra::engine::Ref<vorra::engine::Component> table = host_;
    Action closed = [onTable, table, afterClose] {
        if ((!onTable || table) && afterClose) {
            afterClose();
        }
    };
    if (!unitId.empty() && AdMediator::ShowInterstitial(unitId, false, std::move(closed))) {
        AdMediator::ResetShowTime();
        return;
    }
    // `closed` was moved into the failed call, so afterClose is run directly.
    if (afterClose) {
        afterClose();
    }
}

std::string RoundEnd::InterstitialName(size_t index) {
    const kiv::AdMediator::AdMediator* mediator = kiv::AdMediator::AdMediator::instance.get();
    if (mediator == nullptr || index >= mediator->interstitials.size()) {
        return {};
    }
    return mediator->interstitials[index];
}
