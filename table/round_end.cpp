#include "table/round_end.h"

#include <string>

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
    state.ComputeCardPoints();
    ShowResult(state);
    return true;
}

void RoundEnd::ShowResult(const Marlix::GameState& state) {
    if (dialogShown_) {
        return;
    }
    dialogShown_ = true;
    const Marlix::PlayerStatePtr local = state.GetPlayerState(0);
    // Without an ad mediator there are no placement names; the choice is kept for when one is.
    std::string interstitial = "interstitial_round";
    std::string message;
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
        interstitial = "interstitial_game";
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
    Marlix::ApplicationState::Instance.SaveState();
    if (host_ == nullptr) {
        OpenDialog(message, interstitial);
        return;
    }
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
    // No ad mediator exists in this build: nothing is shown and the game goes on at once.
    (void)unitId;
    if (afterClose) {
        afterClose();
    }
}
