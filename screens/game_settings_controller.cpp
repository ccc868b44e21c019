/*
 * Fills the configuration widgets from the shared preferences on start, and reads them back into a
 * settings object when the game is started. That object goes both to the preferences and to the
 * application state. The preference keys tie the two halves together, so Start and StartGame must
 * keep using the same ones. Widgets are optional, and a missing one is passed over.
 */
#include "screens/game_settings_controller.h"

#include <memory>
#include <string>

#include "app_state/application_state.h"
#include "model/game_settings.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/text.h"
#include "platform/engine/widgets.h"
#include "screens/shell/localisation.h"
#include "screens/shell/scene_loader.h"

using namespace vorra::engine;

namespace {

// Null stands both for an unset reference and for an object without a slider, so callers need a
// single check.
Slider* SliderOn(const Ref<GameObject>& object) {
    return object ? object->GetComponent<Slider>() : nullptr;
}

}  // namespace

void GameSettingsController::Start() {
    vorra::PreferencesStore& store = vorra::PreferencesStore::Shared();
    if (Slider* difficulty = SliderOn(sliderDifficulty)) {
        difficulty->SetValue(store.GetFloat("difficulty", 0));
    }
    if (Slider* players = SliderOn(sliderNumberOfPlayers)) {
        players->SetValue(static_cast<float>(store.GetInt("players", DEFAULT_PLAYERS)));
    }
    if (toggleRandomPhases) {
        toggleRandomPhases->SetIsOn(store.GetInt("random_phases", 0) != 0);
    }
    if (toggleQuickMode) {
        toggleQuickMode->SetIsOn(store.GetInt("quick_play", 0) != 0);
    }
    // Comes after the slider has received its stored value, so that the text shows that number.
    UpdateNumberOfPlayers();
}

void GameSettingsController::Update() {
    if (Input::GetKeyDown(KeyCode::Escape) && sceneLoader) {
        sceneLoader->LoadMainMenuScene(false);
    }
}

void GameSettingsController::UpdateNumberOfPlayers() {
    Slider* players = SliderOn(sliderNumberOfPlayers);
    Text* text = textNumberOfPlayers ? textNumberOfPlayers->GetComponent<Text>() : nullptr;
    if (players == nullptr || text == nullptr) {
        return;
    }
    // The cast drops any fraction just as StartGame does, so the text agrees with what is stored:
    // a slider at 3.9 would read 3 and store 3.
    text->text = vorra::screens::Tr("number_of_players") +
                 std::to_string(static_cast<int>(players->value()));
}

void GameSettingsController::StartGame() {
    auto settings = std::make_shared<Marlix::GameSettings>();
    // Without this slider the settings object's own default stays, and that default is then stored
    // below.
    if (Slider* difficulty = SliderOn(sliderDifficulty)) {
        settings->Difficulty = difficulty->value();
    }
    if (Slider* players = SliderOn(sliderNumberOfPlayers)) {
        settings->Players = static_cast<int32_t>(players->value());
    }
    settings->RandomPhases = toggleRandomPhases && toggleRandomPhases->isOn();
    settings->QuickPlay = toggleQuickMode && toggleQuickMode->isOn();

    vorra::PreferencesStore& store = vorra::PreferencesStore::Shared();
    store.SetFloat("difficulty", settings->Difficulty);
    store.SetInt("players", settings->Players);
    // Switches are kept as 1 or 0 because Start reads them as integers and takes any other value
    // than 0 as on.
    store.SetInt("random_phases", settings->RandomPhases ? 1 : 0);
    store.SetInt("quick_play", settings->QuickPlay ? 1 : 0);

    // A stock seed from the command line fixes the first game of the run only.
    Marlix::ApplicationState::Instance.StartNewGame(
        settings, newGameSeed != nullptr ? newGameSeed->Take() : std::nullopt);
    // Saved at once: the new game begins on the local turn, and a player who leaves before the
    // computer players have moved still finds it to resume (it replaces an unfinished one).
    Marlix::ApplicationState::Instance.SaveState();
    vorra::screens::CountGameStarted();
}
