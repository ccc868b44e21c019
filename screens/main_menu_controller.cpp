/*
 * Sets the menu up from the saved game and the preferences, then handles leaving and starting
 * anew. Start loads the state, shows or hides the resume button accordingly and reports data that
 * could not be read. NewGame later takes that button's active state as the sign of an unfinished
 * game, so it relies on Start having run. The back key leaves through the scene loader, while Exit
 * quits the application directly.
 */
#include "screens/main_menu_controller.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "app_state/application_state.h"
#include "model/game_state.h"
#include "platform/core/device.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/text.h"
#include "platform/engine/time.h"
#include "screens/dialogs/ok_dialog_controlller.h"
#include "screens/screen_components.h"
#include "screens/shell/localisation.h"
#include "screens/shell/scene_loader.h"

using namespace vorra::engine;

namespace {

// The notice's message in the device's language: a paragraph per copy, each naming what could
// not be read and where its copy is kept.
std::string DamageNoticeText(const std::vector<vorra::PreferencesStore::KeptAside>& keptAside) {
    std::string text;
    for (const vorra::PreferencesStore::KeptAside& kept : keptAside) {
        // The blank line goes between paragraphs only, so a single entry starts without a gap.
        if (!text.empty()) {
            text += "\n\n";
        }
        // The whole file holds the settings, the statistics and the saved game; a value of it
        // is the saved game, the one value read that can be damaged on its own.
        text += vorra::screens::Tr(kept.key.empty() ? "damaged_preferences" : "damaged_saved_game");
        text += ' ';
        // An empty path selects the message about a lost copy; otherwise the path follows on a
        // line of its own.
        if (kept.copy.empty()) {
            text += vorra::screens::Tr("damaged_copy_lost");
        } else {
            text += vorra::screens::Tr("damaged_copy_kept");
            text += '\n';
            text += kept.copy.string();
        }
    }
    return text;
}

}  // namespace

void MainMenuController::Start() {
    Application::SetTargetFrameRate(FRAME_RATE);
    // Has to precede the resume check, which reads the gameState that this call loads.
    Marlix::ApplicationState::Instance.LoadState();
    const Marlix::GameStatePtr& game = Marlix::ApplicationState::Instance.gameState;
    if (buttonResumeGame) {
        // The null test comes first because GameWinner is called through the pointer; no saved
        // game hides the button just as a finished one does.
        buttonResumeGame->SetActive(game != nullptr && game->GameWinner() == nullptr);
    }
    if (versionLabel) {
        versionLabel->text = vorra::screens::VersionText();
    }
    // Opening the preferences and loading the saved game are what find damage.
    if (damageNotice) {
        const std::vector<vorra::PreferencesStore::KeptAside> kept =
            vorra::PreferencesStore::Shared().TakeKeptAside();
        if (!kept.empty()) {
            damageNotice->ShowDialog(
                DamageNoticeText(kept), vorra::screens::Tr("ok"), [] {}, "", nullptr, true);
        }
    }
}

void MainMenuController::Update() {
    if (Input::GetKeyDown(KeyCode::Escape) && sceneLoader) {
        sceneLoader->QuitApplication();
    }
}

void MainMenuController::Exit() {
    Application::Quit();
}

void MainMenuController::OnHideApp(bool isGameShown) {
    // The flag is true when the game is visible: time then runs at normal speed, and at scale 0
    // scaled time stands still while it is hidden.
    Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

bool MainMenuController::RunninOnAmazonFire() {
    if (vorra::Device::Platform() != vorra::PlatformKind::Android) {
        return false;
    }
    const std::optional<std::string> maker = vorra::Device::Manufacturer();
    // An unknown manufacturer counts as a different device.
    if (!maker) {
        return false;
    }
    std::string lower = *maker;
    // The parameter is an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes outside ASCII.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A search within the lower-cased name accepts any capitals and further words around the
    // match.
    return lower.find("amazon") != std::string::npos;
}

void MainMenuController::NewGame() {
    if (!sceneLoader) {
        return;
    }
    // The button stands in for the saved game here. If it is missing or inactive, or there is no
    // dialog to ask with, the configuration screen opens without a question.
    const bool unfinished = buttonResumeGame && buttonResumeGame->activeSelf();
    if (!unfinished || !newGameQuestion) {
        sceneLoader->LoadGameConfigScene();
        return;
    }
    // Yes leads to the configuration screen, whose StartGame saves the new game over the old one;
    // cancel only closes the question.
    newGameQuestion->ShowDialog(
        vorra::screens::InLanguage(
            "Start a new game? Your unfinished game will be lost.",
            "Ein neues Spiel beginnen? Dein laufendes Spiel geht verloren.",
            "Commencer une nouvelle partie ? Ta partie en cours sera perdue.",
            "Начать новую игру? Незаконченная игра будет потеряна."),
        vorra::screens::Tr("yes"), [this] { sceneLoader->LoadGameConfigScene(); },
        vorra::screens::Tr("cancel"), [this] { newGameQuestion->CloseDialog(); }, true);
}
