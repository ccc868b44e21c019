#include "app/autoplay.h"

#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "ai/self_play.h"
#include "app/autoplay_hand.h"
#include "app/autoplay_table.h"
#include "app_state/application_state.h"
#include "app_state/new_game_seed.h"
#include "model/game_random.h"
#include "model/saved_game_text.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input_event.h"
#include "platform/engine/widgets.h"
#include "screens/dialogs/consent_dialog_controller.h"
#include "screens/dialogs/ok_dialog_controlller.h"
#include "screens/shell/app_settings_controller.h"
#include "screens/shell/scene_loader.h"
#include "screens/shell/scene_names.h"
#include "table/game_controller2.h"

namespace vorra::app {

namespace {

using engine::GameObject;
using RoundEnd = AutoplayTable::RoundEnd;

// The buttons a player presses between the rounds, by the names their screens give them.
constexpr std::string_view ACCEPT_NOTICE = "Accept";
constexpr std::string_view NEW_GAME = "NewGame";
constexpr std::string_view START_GAME = "Play";
constexpr std::string_view DIALOG_OK = "OkDialog/Panel/Buttons/Ok";
constexpr std::string_view AD_OVERLAY = "AdOverlay";
constexpr std::string_view AD_CLOSE = "AdOverlay/Close";
constexpr std::string_view DAMAGE_NOTICE_OK = "DamageNotice/Panel/Buttons/Ok";
constexpr std::string_view NEW_GAME_YES = "NewGameQuestion/Panel/Buttons/Ok";
constexpr std::string_view NEXT_ROUND = "Play";
// What the menu may bring up besides, put off for now.
constexpr std::string_view RATING_PROMPT_LATER = "RatingPrompt/Panel/Buttons/Later";
constexpr std::string_view UPDATE_NOTICE_LATER = "NewAppNotice/Later";

constexpr float INSTANT_TIME_SCALE = 20;

// Plays the run's games one after the other through the screens, as a player would.
class Driver {
  public:
    Driver(engine::Engine& engine, Marlix::NewGameSeed& newGameSeed, const AutoplayOptions& options,
           std::ostream& out, std::function<bool()> stopWhen)
        : engine_(engine),
          newGameSeed_(newGameSeed),
          options_(options),
          out_(out),
          hand_(engine, std::move(stopWhen)),
          table_(hand_, options.maxTurns, options.keys) {
        hand_.SetSmoothDrags(!options.instant);
        hand_.SetQuickWaits(options.instant);
        hand_.SetFrameObserver([this] { table_.ObserveFrame(); });
    }

    ~Driver() { AppSettingsController::FixGameSpeed(std::nullopt); }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    int32_t game() const { return game_; }

    void Run() {
        if (options_.instant) {
            // Cards jump and the computer does not wait, whatever speed the panels read.
            AppSettingsController::FixGameSpeed(0.0f);
            // The table's first synchronisation waits a second of game time, and the dialogs
            // grow over game time: nobody watches, so game time runs fast.
            engine_.time().timeScale = INSTANT_TIME_SCALE;
        }
        hand_.Frame();
        for (game_ = 0; game_ < options_.games; ++game_) {
            StartGame();
            PlayGame();
        }
    }

  private:
    bool SceneIs(std::string_view name) const {
        if (engine_.activeScene().name() != name) {
            return false;
        }
        const SceneLoader* loader = engine_.FindObjectOfType<SceneLoader>();
        return loader == nullptr || !loader->isLoading();
    }

    void WaitForScene(std::string_view name) {
        std::string what = "the screen ";
        what += name;
        hand_.WaitFor([&] { return SceneIs(name); }, what);
    }

    void WaitForTable() {
        hand_.WaitFor(
            [&] { return SceneIs(screens::GAME_SCENE) && GameController2::Instance != nullptr; },
            "the game table");
    }

    // From wherever the last game left off to the new game's table.
    void StartGame() {
        WaitForScene(screens::MAIN_MENU_SCENE);
        // A data folder found damaged is reported first, above everything else on the menu,
        // as soon as the menu has started.
        for (int frame = 0; frame < 3; ++frame) {
            hand_.Frame();
        }
        hand_.WaitFor(
            [&] {
                return Pressable(DAMAGE_NOTICE_OK) || Pressable(NEW_GAME) ||
                       Pressable(ACCEPT_NOTICE) || Pressable(RATING_PROMPT_LATER) ||
                       Pressable(UPDATE_NOTICE_LATER);
            },
            "the main menu");
        if (Pressable(DAMAGE_NOTICE_OK)) {
            hand_.Tap(DAMAGE_NOTICE_OK);
            hand_.WaitFor([&] { return !Pressable(DAMAGE_NOTICE_OK); },
                          "the notice of damaged data to close");
        }
        if (!kiv::ConsentDialogController::IsAccepted()) {
            hand_.Tap(ACCEPT_NOTICE);
            hand_.WaitFor([] { return kiv::ConsentDialogController::IsAccepted(); },
                          "the acceptance of the privacy notice");
        }
        for (const std::string_view later : {RATING_PROMPT_LATER, UPDATE_NOTICE_LATER}) {
            if (Pressable(later)) {
                hand_.Tap(later);
                hand_.WaitFor([&] { return !Pressable(later); }, "the menu's prompt to close");
            }
        }
        hand_.Tap(NEW_GAME);
        // A game left unfinished (one given up) is replaced only when the player says so.
        hand_.WaitFor(
            [&] { return SceneIs(screens::GAME_CONFIG_SCENE) || Pressable(NEW_GAME_YES); },
            "the configuration screen or the question before it");
        if (Pressable(NEW_GAME_YES)) {
            hand_.Tap(NEW_GAME_YES);
        }
        WaitForScene(screens::GAME_CONFIG_SCENE);
        Configure();
        WaitForTable();
        table_.StartGame();
    }

    bool Pressable(std::string_view name) const {
        const GameObject* object = hand_.Find(name);
        return object != nullptr && hand_.PressPoint(*object).has_value();
    }

    template <class Widget>
    Widget& Control(std::string_view name) {
        GameObject* object = hand_.Find(name);
        Widget* widget = object != nullptr ? object->GetComponent<Widget>() : nullptr;
        if (widget == nullptr) {
            std::string what = "the configuration screen has no control ";
            what += name;
            throw AutoplayFault(what);
        }
        return *widget;
    }

    // Fills the configuration screen from the options and starts the game by its button, the
    // random source and the stock seeded as the self-play tool seeds its game.
    void Configure() {
        // Once the screen has started, which sets the choices of the last game.
        hand_.WaitFor(
            [&] {
                const GameObject* play = hand_.Find(START_GAME);
                return play != nullptr && hand_.PressPoint(*play).has_value();
            },
            "the start button");
        Control<engine::Slider>("Players").SetValue(static_cast<float>(options_.players));
        Control<engine::Slider>("Difficulty").SetValue(static_cast<float>(options_.difficulty));
        Control<engine::Toggle>("RandomPhases").SetIsOn(options_.randomPhases);
        Control<engine::Toggle>("QuickPlay").SetIsOn(options_.quickPlay);

        const Marlix::SelfPlay::GameSeeds seeds = Marlix::SelfPlay::SeedsOf(options_.seed, game_);
        Marlix::Game::RND = System::Random(seeds.shared);
        newGameSeed_.Set(seeds.stock);
        const Marlix::GameState* before = Marlix::ApplicationState::Instance.gameState.get();
        hand_.Tap(START_GAME);
        const Marlix::GameStatePtr& started = Marlix::ApplicationState::Instance.gameState;
        if (!started || started.get() == before || newGameSeed_.Take().has_value()) {
            throw AutoplayFault("the start button started no game from the seeded stock");
        }
        vorra::Log::Info("autoplay: game " + std::to_string(game_) + " seeded with " +
                         std::to_string(seeds.shared) + ", its stock with " +
                         std::to_string(seeds.stock));
    }

    const Marlix::GameState& State() const {
        const Marlix::GameStatePtr& state = Marlix::ApplicationState::Instance.gameState;
        if (!state) {
            throw AutoplayFault("no game is being played");
        }
        return *state;
    }

    // The game as the output tells it: the one given up at the turn limit, or the one the
    // table saved at the end of the round, else the one being played.
    const Marlix::GameState& Told() const {
        if (table_.givenUp()) {
            return *table_.givenUp();
        }
        return table_.scored() ? *table_.scored() : State();
    }

    void WriteState() {
        const Marlix::GameState& state = Told();
        out_ << "state g=" << game_ << " round=" << state.currentRound
             << " b64=" << Marlix::ToSavedText(state) << '\n';
    }

    void WriteGame(int32_t winner) {
        const Marlix::GameState& state = Told();
        out_ << "game g=" << game_ << " winner=" << winner
             << " rounds=" << static_cast<int64_t>(state.currentRound) + 1 << " points=";
        for (size_t seat = 0; seat < state.PlayerStates.size(); seat++) {
            out_ << (seat == 0 ? "" : ",") << state.PlayerStates[seat]->OverallPoints();
        }
        out_ << '\n';
        out_.flush();
    }

    void PlayGame() {
        while (true) {
            const RoundEnd end = table_.PlayRound();
            if (end != RoundEnd::Scored) {
                out_ << "STALLED g=" << game_ << " turns=" << table_.turns() << '\n';
                if (options_.dump != AutoplayDump::None) {
                    WriteState();
                }
                WriteGame(-1);
                LeaveTable();
                return;
            }
            if (options_.dump == AutoplayDump::Rounds) {
                WriteState();
            }
            const Marlix::PlayerStatePtr winner = Told().GameWinner();
            if (winner) {
                if (options_.dump == AutoplayDump::Games) {
                    WriteState();
                }
                WriteGame(Told().GetPlayerIndex(winner.get()));
            }
            hand_.Tap(DIALOG_OK);
            PassInterstitial();
            WaitForScene(screens::GAME_SUMMARY_SCENE);
            if (winner) {
                // The summary of a won game offers no next round; its back key leads to the
                // main menu, where the next game begins.
                hand_.PressKey(engine::KeyCode::Escape);
                return;
            }
            hand_.Tap(NEXT_ROUND);
            WaitForTable();
        }
    }

    // Between the result and the summary an interstitial may show: it is closed as a player
    // would, by its close button, or by the back key when playing by keys.
    void PassInterstitial() {
        hand_.WaitFor(
            [&] {
                return SceneIs(screens::GAME_SUMMARY_SCENE) || hand_.Find(AD_OVERLAY) != nullptr;
            },
            "the summary or an advertisement");
        if (hand_.Find(AD_OVERLAY) == nullptr) {
            return;
        }
        if (options_.keys) {
            hand_.PressKey(engine::KeyCode::Escape);
        } else {
            hand_.Tap(AD_CLOSE);
        }
    }

    // Back to the main menu through the table's own question.
    void LeaveTable() {
        hand_.PressKey(engine::KeyCode::Escape);
        hand_.Tap(DIALOG_OK);
        WaitForScene(screens::MAIN_MENU_SCENE);
    }

    engine::Engine& engine_;
    Marlix::NewGameSeed& newGameSeed_;
    const AutoplayOptions& options_;
    std::ostream& out_;
    AutoplayHand hand_;
    AutoplayTable table_;
    int32_t game_ = 0;
};

}  // namespace

int RunAutoplay(engine::Engine& engine, Marlix::NewGameSeed& newGameSeed,
                const AutoplayOptions& options, AutoplayStreams streams) {
    std::ostream& out = streams.out != nullptr ? *streams.out : std::cout;
    std::ostream& errors = streams.errors != nullptr ? *streams.errors : std::cerr;
    Driver driver(engine, newGameSeed, options, out, streams.stopWhen);
    try {
        driver.Run();
    } catch (const AutoplayStopped&) {
        out.flush();
        if (engine.quitRequested()) {
            // The window was closed: the demonstration is over.
            return 0;
        }
        errors << "autoplay: stopped in game " << driver.game() << std::endl;
        return AUTOPLAY_INTERRUPTED;
    } catch (const std::exception& fault) {
        out.flush();
        errors << "autoplay: game " << driver.game() << ": " << fault.what() << std::endl;
        vorra::Log::Error(std::string("autoplay: ") + fault.what());
        return AUTOPLAY_FAULT;
    }
    out.flush();
    vorra::Log::Info("autoplay: " + std::to_string(options.games) + " games in " +
                     std::to_string(engine.time().frameCount) + " frames");
    return 0;
}

}  // namespace vorra::app
