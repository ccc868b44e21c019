#include "table/computer_routine.h"

#include <utility>

#include "ai/computer_turn.h"
#include "app_state/application_state.h"
#include "platform/engine/component.h"
#include "screens/shell/app_settings_controller.h"

using vorra::engine::Routine;
using vorra::engine::WaitForSeconds;

ComputerRoutine::ComputerRoutine(vorra::engine::Component& host, ICardTable& table, GameSource game)
    : host_(host), table_(table), game_(std::move(game)) {}

void ComputerRoutine::EndLocalTurn() {
    const Marlix::GameStatePtr state = game_();
    if (Marlix::PlayerStatePtr local = state->GetPlayerState(0)) {
        local->ActionCard = nullptr;
    }
    // Final until the routine passes the turn: the receivers refuse a second end meanwhile.
    turnEnded_ = true;
    if (table_.SynchronizeUI()) {
        Start();
    }
}

void ComputerRoutine::Start() {
    if (running_) {
        // The previous routine is in its last pause, after it gave the turn back; a quick
        // local turn has ended since, so this run takes over.
        host_.StopCoroutine(routine_);
    }
    Launch(true);
}

void ComputerRoutine::CarryOnOpenedTurn() {
    if (game_()->currentPlayerIndex != 0 && !running_) {
        // A round always starts with seat 0, but a saved game from elsewhere might not: carry
        // the computer turn on instead of leaving the table without a player who can move.
        Launch(false);
    }
}

void ComputerRoutine::Cancel() {
    host_.StopCoroutine(routine_);
    running_ = false;
    turnEnded_ = false;
}

void ComputerRoutine::Launch(bool passTurn) {
    running_ = true;
    routine_ = host_.StartCoroutine(Play(passTurn));
}

Routine ComputerRoutine::Play(bool passTurn) {
    // No local with a destructor lives across a wait here: GCC 12 mishandles such locals in
    // coroutine loops, and the game may be replaced (undo) while the routine waits anyway.
    const float pause = AppSettingsController::GameSpeed();
    if (passTurn) {
        co_await WaitForSeconds{pause};
        game_()->SelectNextPlayer();
        turnEnded_ = false;
        table_.SynchronizeUI();
        co_await WaitForSeconds{pause};
    }
    while (ComputeStep()) {
        // A game won before anyone has gone out (the last phase laid down) ends the routine
        // here: playing on behind the result would change the scored and saved state.
        if (!table_.SynchronizeUI()) {
            running_ = false;
            co_return;
        }
        co_await WaitForSeconds{pause};
    }
    if (table_.SynchronizeUI()) {
        Marlix::ApplicationState::Instance.SaveState();
        co_await WaitForSeconds{pause};
    }
    running_ = false;
}

bool ComputerRoutine::ComputeStep() {
    const Marlix::GameStatePtr state = game_();
    const bool moved =
        Marlix::Game::ComputeNextStep(*state, Marlix::Game::LocalSeat::Human, &report_);
    if (moved && onStep) {
        onStep(report_, *state);
    }
    return moved;
}
