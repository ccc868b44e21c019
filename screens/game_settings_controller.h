#pragma once

#include "app_state/new_game_seed.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace vorra::engine {
class GameObject;
class Toggle;
}  // namespace vorra::engine
class SceneLoader;

// Runs the game configuration screen: it shows the choices of the last configured game (or the
// first-start defaults: four players, difficulty 0, both switches off), keeps the players text
// in step with its slider, and on start stores the choices, starts the new game and counts it.
// The back key returns to the main menu and stores nothing.
class GameSettingsController final : public vorra::engine::Component {
  public:
    static constexpr int DEFAULT_PLAYERS = 4;

    // Objects that carry the two sliders and the players text.
    vorra::engine::Ref<vorra::engine::GameObject> sliderNumberOfPlayers;
    vorra::engine::Ref<vorra::engine::GameObject> sliderDifficulty;
    vorra::engine::Ref<vorra::engine::Toggle> toggleRandomPhases;
    vorra::engine::Ref<vorra::engine::Toggle> toggleQuickMode;
    vorra::engine::Ref<vorra::engine::GameObject> textNumberOfPlayers;
    vorra::engine::Ref<SceneLoader> sceneLoader;
    // The run's seed of the next new game, when the command line fixed one; optional.
    Marlix::NewGameSeed* newGameSeed = nullptr;

    void Start() override;
    void Update() override;
    void UpdateNumberOfPlayers();
    void StartGame();
};
