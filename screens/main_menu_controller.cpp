#include "screens/main_menu_controller.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "app_state/application_state.h"
#include "model/game_state.h"
#include "platform/core/device.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/text.h"
#include "platform/engine/time.h"
#include "screens/screen_components.h"
#include "screens/shell/scene_loader.h"

using namespace vorra::engine;

void MainMenuController::Start() {
    Application::SetTargetFrameRate(FRAME_RATE);
    Marlix::ApplicationState::Instance.LoadState();
    const Marlix::GameStatePtr& game = Marlix::ApplicationState::Instance.gameState;
    if (buttonResumeGame) {
        buttonResumeGame->SetActive(game != nullptr && game->GameWinner() == nullptr);
    }
    if (versionLabel) {
        versionLabel->text = vorra::screens::VersionText();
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
    Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

bool MainMenuController::RunninOnAmazonFire() {
    if (vorra::Device::Platform() != vorra::PlatformKind::Android) {
        return false;
    }
    const std::optional<std::string> maker = vorra::Device::Manufacturer();
    if (!maker) {
        return false;
    }
    std::string lower = *maker;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("amazon") != std::string::npos;
}
