#include "table/game_controller2.h"

#include <exception>
#include <string>
#include <utility>

#include "ai/computer_turn.h"
#include "app_state/application_state.h"
#include "lib/rect_transform_extensions.h"
#include "model/turn_rules.h"
#include "platform/core/log.h"
#include "platform/engine/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/transform.h"
#include "platform/engine/widgets.h"
#include "screens/dialogs/ok_dialog_controlller.h"
#include "screens/shell/app_settings_controller.h"
#include "screens/shell/scene_loader.h"
#include "screens/texts/i18n_text.h"
#include "stats/player_statistics_controller.h"
#include "table/cards/card_controller2.h"
#include "table/cards/frame_rate_manager.h"
#include "table/cards/staple_layout.h"
#include "table/discard_pile_controller2.h"
#include "table/player_controller2.h"
#include "table/stock_pile_controller2.h"

using vorra::engine::Routine;
using vorra::engine::Transform;
using vorra::engine::WaitForSeconds;

GameController2* GameController2::Instance = nullptr;

namespace {

constexpr std::string_view TUTORIAL_KEY = "tutorial_enabled";
constexpr float FIRST_SYNC_DELAY = 1.0f;

std::string Text(std::string_view key) {
    return std::string(I18nText::GetI18nString(key));
}

void Activate(const vorra::engine::Ref<vorra::engine::GameObject>& effect) {
    if (effect) {
        // Each effect plays when it is activated, so a second round's effect plays again.
        effect->SetActive(false);
        effect->SetActive(true);
    }
}

}  // namespace

Marlix::GameStatePtr GameController2::GameStateStastic() {
    return Marlix::ApplicationState::Instance.CurrentGame();
}

void GameController2::Awake() {
    Instance = this;
    cards_.SetFactory([this]() -> CardController2& { return InstantiateCard(); });
}

void GameController2::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void GameController2::Start() {
    if (FrameRateManager::instance != nullptr) {
        FrameRateManager::instance->SetLowFrameRate();
    }
    const Marlix::GameStatePtr state = GameState();
    for (size_t i = 0; i < players.size(); i++) {
        if (players[i]) {
            players[i]->ConfigPlayerUI(state->GetPlayerState(static_cast<int32_t>(i)));
        }
    }
    Activate(GameStartAudio);
    vorra::PreferencesStore& prefs = vorra::PreferencesStore::Shared();
    if (tutorial) {
        tutorial->SetActive(prefs.GetInt(TUTORIAL_KEY, 1) == 1);
    }
    prefs.SetInt(TUTORIAL_KEY, 0);
    StartCoroutine(DelayedFirstSync());
}

Routine GameController2::DelayedFirstSync() {
    co_await WaitForSeconds{FIRST_SYNC_DELAY};
    if (SynchronizeUI() && GameState()->currentPlayerIndex != 0 && !aiRunning_) {
        // A round always starts with seat 0, but a saved game from elsewhere might not: carry
        // the computer turn on instead of leaving the table without a player who can move.
        aiRunning_ = true;
        aiRoutine_ = StartCoroutine(MakeAiMovesImpl(false));
    }
}

bool GameController2::OnBackKey() {
    ShowExitGameDialog();
    return true;
}

Transform& GameController2::DraggedCardContainer() {
    return draggedCardContainer ? *draggedCardContainer : transform();
}

PlayerController2* GameController2::GetPlayerControllert(int32_t playerIndex) const {
    if (playerIndex < 0 || static_cast<size_t>(playerIndex) >= players.size()) {
        return nullptr;
    }
    return players[static_cast<size_t>(playerIndex)].get();
}

bool GameController2::SynchronizeUI() {
    const Marlix::GameStatePtr state = GameState();
    if (cardAudio) {
        cardAudio->Play();
    }
    for (size_t i = 0; i < players.size(); i++) {
        if (players[i]) {
            players[i]->SetPlayerActive(static_cast<int32_t>(i) == state->currentPlayerIndex);
        }
    }
    Transform& gather = DraggedCardContainer();
    cards_.GatherUnder(gather);
    for (const vorra::engine::Ref<PlayerController2>& seat : players) {
        if (seat) {
            seat->SynchronizeUI();
        }
    }
    if (stockPile) {
        stockPile->SynchronizeUI();
    }
    if (discardPile) {
        discardPile->SynchronizeUI();
    }
    // What nobody claimed is out of play: served skips and cards an undo took back.
    std::vector<CardController2*> unclaimed;
    for (Transform* child : gather.children()) {
        if (auto* card = child->gameObject().GetComponent<CardController2>()) {
            card->dragDisabled = true;
            unclaimed.push_back(card);
        }
    }
    if (actionCardDiscardPile && !unclaimed.empty()) {
        actionCardDiscardPile->SetCards(unclaimed);
        actionCardDiscardPile->LayoutChildren(true);
    }
    FreezeCompletedGroups();
    const bool goesOn = !CheckAndHandlePhaseEnd();
    if (undoButton) {
        // Undo acts in the local player's turn (its first pause included) while a point exists.
        undoButton->interactable =
            !moveHistory.empty() && state->currentPlayerIndex == 0 && !_dialogShown;
    }
    return goesOn;
}

std::vector<CardController2*> GameController2::CardObjectsFor(const Marlix::CardList& pile,
                                                              bool backside, bool disableDrag) {
    return cards_.ObjectsFor(pile, backside, disableDrag);
}

CardController2& GameController2::CardObjectFor(const Marlix::CardPtr& card, bool backside) {
    return cards_.ObjectFor(card, backside);
}

std::vector<CardController2*> GameController2::GetCardObjects(const Marlix::CardList& pile,
                                                              bool showBackside, bool disableDrag) {
    return cards_.ObjectsFor(pile, showBackside, disableDrag);
}

CardController2& GameController2::GetCardObjectForCard(const Marlix::CardPtr& card, bool backside) {
    return cards_.ObjectFor(card, backside);
}

CardController2& GameController2::CreateNewCardObject(const Marlix::CardPtr& card) {
    return cards_.Create(card);
}

CardController2& GameController2::InstantiateCard() {
    vorra::engine::GameObject& created =
        engine().Instantiate(cardTemplate, &DraggedCardContainer());
    CardController2* object = created.GetComponent<CardController2>();
    if (object == nullptr) {
        throw std::logic_error("the card template has no CardController2");
    }
    object->table = this;
    if (stockPile && stockPile->cardContainer) {
        // New cards come out of the stock.
        RectTransformExtensions::PositionAndScaleToMatch(stockPile->cardContainer->transform(),
                                                         created.transform());
    }
    return *object;
}

void GameController2::SyncCardObjectToCards(const Marlix::CardList& cards) {
    cards_.Refresh(cards);
}

void GameController2::FreezeCompletedGroups() {
    const Marlix::GameStatePtr state = GameState();
    state->FreezeCompletedGroups();
    for (const Marlix::PlayerStatePtr& player : state->PlayerStates) {
        if (player->PhaseCompleted) {
            SyncCardObjectToCards(player->FirstGroup);
            SyncCardObjectToCards(player->SecondGroup);
        }
    }
}

void GameController2::EndLocalPlayerTurn() {
    const Marlix::GameStatePtr state = GameState();
    if (Marlix::PlayerStatePtr local = state->GetPlayerState(0)) {
        local->ActionCard = nullptr;
    }
    // Final until the routine passes the turn: the receivers refuse a second end meanwhile.
    turnEnded_ = true;
    if (SynchronizeUI()) {
        MakeAIMoves();
    }
}

void GameController2::MakeAIMoves() {
    if (aiRunning_) {
        // The previous routine is in its last pause, after it gave the turn back; a quick
        // local turn has ended since, so this run takes over.
        StopCoroutine(aiRoutine_);
    }
    aiRunning_ = true;
    aiRoutine_ = StartCoroutine(MakeAiMovesImpl(true));
}

Routine GameController2::MakeAiMovesImpl(bool passTurn) {
    // No local with a destructor lives across a wait here: GCC 12 mishandles such locals in
    // coroutine loops, and the state may be replaced (undo) while the routine waits anyway.
    const float pause = AppSettingsController::gameSpeed;
    if (passTurn) {
        co_await WaitForSeconds{pause};
        GameState()->SelectNextPlayer();
        turnEnded_ = false;
        SynchronizeUI();
        co_await WaitForSeconds{pause};
    }
    while (ComputeStep()) {
        // A game won before anyone has gone out (the last phase laid down) ends the routine
        // here: playing on behind the result would change the scored and saved state.
        if (!SynchronizeUI()) {
            aiRunning_ = false;
            co_return;
        }
        co_await WaitForSeconds{pause};
    }
    if (SynchronizeUI()) {
        Marlix::ApplicationState::Instance.SaveState();
        co_await WaitForSeconds{pause};
    }
    aiRunning_ = false;
}

bool GameController2::ComputeStep() {
    return Marlix::Game::ComputeNextStep(*GameState());
}

bool GameController2::CheckAndHandlePhaseEnd() {
    const Marlix::GameStatePtr state = GameState();
    if (state->PhaseWinner() == nullptr && state->GameWinner() == nullptr) {
        return false;
    }
    state->ComputeCardPoints();
    ShowPhaseEndsDialog();
    return true;
}

void GameController2::ShowPhaseEndsDialog() {
    if (_dialogShown) {
        return;
    }
    _dialogShown = true;
    const Marlix::GameStatePtr state = GameState();
    const Marlix::PlayerStatePtr local = state->GetPlayerState(0);
    // Without an ad mediator there are no placement names; the choice is kept for when one is.
    std::string interstitial = "interstitial_round";
    std::string message;
    if (const Marlix::PlayerStatePtr winner = state->GameWinner()) {
        if (winner != local) {
            message = Text("game_winner");
            message += winner->Name;
            PlayerStatisticsController::IncGamesLost();
            Activate(GameLoseAudio);
        } else {
            message = Text("you_won_the_game");
            PlayerStatisticsController::IncGamesWon();
            Activate(Fireworks);
            Activate(GameWinAudio);
        }
        interstitial = "interstitial_game";
    } else if (const Marlix::PlayerStatePtr phaseWinner = state->PhaseWinner()) {
        if (phaseWinner != local) {
            message = Text("phase_winner");
            message += phaseWinner->Name;
            Activate(PhaseLoseAudio);
        } else {
            message = Text("you_won_the_phase");
            Activate(PhaseWinAudio);
        }
    }
    vorra::Log::Info(message);
    Marlix::ApplicationState::Instance.SaveState();
    if (okDialog) {
        okDialog->ShowDialog(
            message, Text("ok"),
            [this, interstitial] {
                ShowInterstitial(interstitial, [this] { ShowCurrentGameSummary(); });
            },
            std::string(), nullptr, false);
    }
}

void GameController2::ShowCurrentGameSummary() {
    if (sceneLoader) {
        sceneLoader->LoadGameSummaryScene(true);
    }
}

void GameController2::ShowInterstitial(const std::string& unitId, Action afterClose) {
    // No ad mediator exists in this build: nothing is shown and the game goes on at once.
    (void)unitId;
    if (afterClose) {
        afterClose();
    }
}

bool GameController2::LocalTurnOpen() const {
    return !turnEnded_ && !_dialogShown &&
           Marlix::TurnRefusal(*GameState(), 0) == Marlix::MoveRefusal::None;
}

Marlix::MoveRefusal GameController2::LocalRefusal(const Marlix::Move& move) const {
    if (_dialogShown) {
        return Marlix::MoveRefusal::RoundOver;
    }
    if (turnEnded_) {
        // A skip card given away leaves the model's discard flag clear; the hand-over is final.
        return Marlix::MoveRefusal::TurnOver;
    }
    return Marlix::Refusal(*GameState(), 0, move);
}

Marlix::MoveRefusal GameController2::PlayLocalMove(const Marlix::Move& move) {
    const bool turnOpen = LocalTurnOpen();
    const Marlix::MoveRefusal refusal = LocalRefusal(move);
    const bool draw = move.kind == Marlix::MoveKind::DrawFromStock ||
                      move.kind == Marlix::MoveKind::DrawFromDiscard;
    if (draw ? turnOpen
             : refusal == Marlix::MoveRefusal::None && move.kind == Marlix::MoveKind::GiveSkip) {
        SaveMovePoint();
    }
    if (refusal != Marlix::MoveRefusal::None) {
        std::string line = "Refused ";
        line += Marlix::MoveName(move.kind);
        line += ": ";
        line += Marlix::RefusalName(refusal);
        vorra::Log::Info(line);
        if (turnOpen) {
            // A card dragged here goes back to its place.
            SynchronizeUI();
        }
        return refusal;
    }
    Marlix::Apply(*GameState(), 0, move);
    if (Marlix::EndsTurn(move)) {
        EndLocalPlayerTurn();
    } else {
        SynchronizeUI();
    }
    return Marlix::MoveRefusal::None;
}

void GameController2::TakeCardFromStockForCurrentPlayer() {
    PlayLocalMove(Marlix::Move::DrawFromStock());
}

void GameController2::TakeCardFromDisposePileForCurrentPlayer() {
    PlayLocalMove(Marlix::Move::DrawFromDiscard());
}

void GameController2::GiveActionCardToPlayer(int32_t playerIndex, const Marlix::CardPtr& card) {
    PlayLocalMove(Marlix::Move::GiveSkip(card, playerIndex));
}

void GameController2::GiveJockerToPlayer() {
    const Marlix::GameStatePtr state = GameState();
    // Granted at any time; an undo point only where restoring it leaves a playable table.
    if (LocalTurnOpen()) {
        SaveMovePoint();
    }
    Marlix::CardPtr joker = state->GetNextCardFromStock(false, false);
    joker->Value = Marlix::Card::JOCKER_VALUE;
    joker->color = 5;
    state->GetPlayerState(0)->HandCards.push_back(joker);
    SynchronizeUI();
}

void GameController2::SaveMovePoint() {
    moveHistory.Save(*GameState());
}

void GameController2::UndoLastMove() {
    if (GameState()->currentPlayerIndex != 0 || _dialogShown) {
        return;
    }
    if (!moveHistory.empty()) {
        // Cancels a computer routine still in its first pause after the local discard.
        StopAllCoroutines();
        aiRunning_ = false;
        turnEnded_ = false;
        Marlix::ApplicationState::Instance.gameState = moveHistory.Pop();
    }
    SynchronizeUI();
}

void GameController2::ShowExitGameDialog() {
    if (!okDialog) {
        return;
    }
    okDialog->ShowDialog(
        Text("exit_game"), Text("yes"), [this] { LoadMainMenu(); }, Text("cancel"),
        [this] { okDialog->CloseDialog(); }, true);
}

void GameController2::LoadMainMenu() {
    if (sceneLoader) {
        sceneLoader->LoadMainMenuScene(true);
    }
}
