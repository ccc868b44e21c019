/*
 * Turns the local player's input into moves on the model and rebuilds the table's view from the
 * model afterwards. Drops, double clicks, pile taps and the sort key become a Marlix::Move that
 * PlayLocalMove checks, applies and follows with a synchronisation; undo and the joker grant
 * change the game outside that path and synchronise themselves. The current game is asked for
 * through GameState() in each method, since an undo replaces the object. Awake has to run before
 * the first synchronisation, because it gives the card registry its factory.
 */
#include "table/game_controller2.h"

#include <exception>
#include <string>
#include <utility>

#include "ads/ad_mediator.h"
#include "app_state/application_state.h"
#include "lib/rect_transform_extensions.h"
#include "model/card_list.h"
#include "model/turn_rules.h"
#include "platform/core/log.h"
#include "platform/engine/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/transform.h"
#include "platform/engine/widgets.h"
#include "screens/dialogs/ok_dialog_controlller.h"
#include "screens/shell/scene_loader.h"
#include "screens/texts/i18n_text.h"
#include "table/cards/card_controller2.h"
#include "table/cards/frame_rate_manager.h"
#include "table/cards/staple_layout.h"
#include "table/discard_pile_controller2.h"
#include "table/effect_replay.h"
#include "table/player_controller2.h"
#include "table/stock_pile_controller2.h"
#include "table/table_explainer.h"

using vorra::engine::Routine;
using vorra::engine::Transform;
using vorra::engine::WaitForSeconds;

// Set in Awake and cleared in OnDestroy, so code that may outlive the table, such as the reward
// callback, must test it for null.
GameController2* GameController2::Instance = nullptr;

namespace {

constexpr std::string_view TUTORIAL_KEY = "tutorial_enabled";
constexpr float FIRST_SYNC_DELAY = 1.0f;

std::string Text(std::string_view key) {
    return std::string(I18nText::GetI18nString(key));
}

}  // namespace

// Static so that it can also serve as the computer routine's game source, which must find the
// restored game after an undo.
Marlix::GameStatePtr GameController2::GameStateStastic() {
    return Marlix::ApplicationState::Instance.CurrentGame();
}

void GameController2::Awake() {
    Instance = this;
    cards_.SetFactory([this]() -> CardController2& { return InstantiateCard(); });
    roundEnd_.RunOn(*this);
    // The explainer is tested when a step arrives, not here, so it may be assigned after Awake.
    computer_.onStep = [this](const Marlix::Game::StepReport& report,
                              const Marlix::GameState& state) {
        if (explainer) {
            explainer->ShowStep(report, state);
        }
    };
}

void GameController2::CardDragStarted(CardController2& card) {
    if (explainer) {
        explainer->MarkPlacesFor(card);
    }
}

void GameController2::CardDragEnded(CardController2& card) {
    (void)card;
    if (explainer) {
        explainer->ClearMarks();
    }
}

// Only a card in seat 0's hand counts: a double click on a pile card or on another seat's card
// does nothing and is not reported as a refusal.
void GameController2::CardDoubleClicked(CardController2& card) {
    const Marlix::PlayerStatePtr local = GameState()->GetPlayerState(0);
    if (local != nullptr && card.Card() != nullptr &&
        Marlix::ListContains(local->HandCards.Cards(), card.Card())) {
        PlayLocalMove(Marlix::Move::Discard(card.Card()));
    }
}

void GameController2::SortHand() {
    // The order flips only after an accepted sort, so a refused press does not skip one. It is
    // kept outside the game state, so an undo leaves it as it is.
    if (PlayLocalMove(Marlix::Move::SortHand(nextOrder_)) == Marlix::MoveRefusal::None) {
        nextOrder_ = nextOrder_ == Marlix::HandOrder::ByValue ? Marlix::HandOrder::ByColour
                                                              : Marlix::HandOrder::ByValue;
    }
}

void GameController2::CardReleasedOverNothing(CardController2& card) {
    if (explainer) {
        explainer->ExplainMissedDrop(card);
    }
    // The model has not changed, so this pass puts the card back where it came from.
    SynchronizeUI();
}

// The lookup only finds existing card objects and never creates one. A move whose card has no
// object falls through to its pile, then to seat 0, and to the zero point when that seat is
// absent.
vorra::engine::Vector2 GameController2::PlaceOf(const Marlix::Move& move) const {
    const auto at = [](const vorra::engine::Transform& t) {
        const vorra::engine::Vector3 p = t.position();
        return vorra::engine::Vector2{p.x, p.y};
    };
    if (move.card) {
        const auto found = cards_.Objects().find(move.card->Id);
        if (found != cards_.Objects().end()) {
            return at(found->second->transform());
        }
    }
    if (move.kind == Marlix::MoveKind::DrawFromStock && stockPile) {
        return at(stockPile->transform());
    }
    if (move.kind == Marlix::MoveKind::DrawFromDiscard && discardPile) {
        return at(discardPile->transform());
    }
    return players[0] ? at(players[0]->transform()) : vorra::engine::Vector2{};
}

void GameController2::OnDestroy() {
    // Another table may already have registered itself in its own Awake; clearing the pointer
    // without this test would hide that one.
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
    ReplayEffect(GameStartAudio);
    vorra::PreferencesStore& prefs = vorra::PreferencesStore::Shared();
    // The flag is read before it is reset below. With nothing stored the default 1 shows the
    // tutorial, and the 0 written afterwards hides it at later starts.
    if (tutorial) {
        tutorial->SetActive(prefs.GetInt(TUTORIAL_KEY, 1) == 1);
    }
    prefs.SetInt(TUTORIAL_KEY, 0);
    PrefetchInterstitials(*state);
    StartCoroutine(DelayedFirstSync());
}

void GameController2::PrefetchInterstitials(const Marlix::GameState& state) {
    using kiv::AdMediator::AdMediator;
    const AdMediator* mediator = AdMediator::instance.get();
    if (mediator == nullptr || mediator->interstitials.empty()) {
        return;
    }
    AdMediator::FetchAsyncInterstitial(mediator->interstitials[0]);
    // Someone is on phase 9 or 10: the game may end this round, so its own one is wanted too.
    if (state.MaxCurrentPhase() >= LAST_PHASES_FROM && mediator->interstitials.size() > 1) {
        // The phase is counted from zero: a highest current phase of 7 loads only the first
        // placement, while 8, the ninth phase, loads the second as well if there is one.
        AdMediator::FetchAsyncInterstitial(mediator->interstitials[1]);
    }
}

Routine GameController2::DelayedFirstSync() {
    co_await WaitForSeconds{FIRST_SYNC_DELAY};
    // A game that is already over brings up its result here, and then no computer turn may start
    // behind it.
    if (SynchronizeUI()) {
        computer_.CarryOnOpenedTurn();
    }
}

// Acts on the press and leaves the release alone. Undo and S count as handled even when the undo
// or the sort changes nothing.
bool GameController2::OnKey(const vorra::engine::KeyEvent& event) {
    if (!event.down) {
        return false;
    }
    switch (event.key) {
        case vorra::engine::KeyCode::Undo:
            UndoLastMove();
            return true;
        case vorra::engine::KeyCode::S:
            SortHand();
            return true;
        default:
            return false;
    }
}

bool GameController2::OnBackKey() {
    ShowExitGameDialog();
    return true;
}

// Serves as the parent of new cards and as the gathering place of a synchronisation too. Without a
// container of its own the table's transform stands in, so its children need not all be cards.
Transform& GameController2::DraggedCardContainer() {
    return draggedCardContainer ? *draggedCardContainer : transform();
}

PlayerController2* GameController2::GetPlayerControllert(int32_t playerIndex) const {
    // The sign is tested before the cast, which would turn -1 into a huge index. An unassigned
    // seat gives null as well.
    if (playerIndex < 0 || static_cast<size_t>(playerIndex) >= players.size()) {
        return nullptr;
    }
    return players[static_cast<size_t>(playerIndex)].get();
}

// Gathers all card objects under one transform, then lets the seats and piles take back the ones
// their model lists name; whatever is left there belongs to nobody. The gathering must come first
// and the sweep of leftovers last, or a card still in play would be taken for one out of play.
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
    // What nobody claimed is out of play: served skips and cards an undo took back. A card the
    // game has not dealt yet (an undone draw) went back into the stock: its object goes, and the
    // draw that deals the card again brings it out of the stock anew.
    std::vector<CardController2*> unclaimed;
    // A copy of the child list, because destroying cards or moving them to another pile changes
    // the transform's own children.
    std::vector<Transform*> children = gather.children();
    for (Transform* child : children) {
        auto* card = child->gameObject().GetComponent<CardController2>();
        if (card == nullptr) {
            continue;
        }
        // With a sequence of 40, card 39 was dealt and goes to the served cards, while card 40 is
        // destroyed. The registry forgets the card first, so that it keeps no pointer to a
        // destroyed object.
        if (card->Card() != nullptr && card->Card()->Id >= state->cardIdSequence &&
            cards_.Forget(card->Card()->Id) != nullptr) {
            card->gameObject().SetActive(false);
            engine().Destroy(card->gameObject());
            continue;
        }
        card->dragDisabled = true;
        unclaimed.push_back(card);
    }
    if (actionCardDiscardPile && !unclaimed.empty()) {
        actionCardDiscardPile->SetCards(unclaimed);
        actionCardDiscardPile->LayoutChildren(true);
    }
    FreezeCompletedGroups();
    // Comes after all cards are placed, so the result appears over the final table, and before the
    // undo button, whose state depends on whether the result is showing.
    const bool goesOn = !CheckAndHandlePhaseEnd();
    if (undoButton) {
        // Undo acts in the local player's turn (its first pause included) while a point exists.
        undoButton->interactable =
            !moveHistory.empty() && state->currentPlayerIndex == 0 && !DialogShown();
    }
    return goesOn;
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

// The registry's factory. The table link is set before the card is handed out, and the stock's
// rectangle is its starting place, from which the next layout moves it. A template without the
// controller is a setup error and throws.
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
    // The model goes first, so that the refreshed objects show the cards as it left them.
    state->FreezeCompletedGroups();
    for (const Marlix::PlayerStatePtr& player : state->PlayerStates) {
        if (player->PhaseCompleted) {
            SyncCardObjectToCards(player->FirstGroup);
            SyncCardObjectToCards(player->SecondGroup);
        }
    }
}

void GameController2::EndLocalPlayerTurn() {
    computer_.EndLocalTurn();
}

// Passes the turn on without what EndLocalPlayerTurn does first: seat 0's ActionCard slot is not
// cleared and LocalTurnEnded does not become true.
void GameController2::MakeAIMoves() {
    computer_.Start();
}

bool GameController2::CheckAndHandlePhaseEnd() {
    return roundEnd_.CheckAndHandle(*GameState());
}

void GameController2::ShowPhaseEndsDialog() {
    roundEnd_.ShowResult(*GameState());
}

void GameController2::ShowCurrentGameSummary() {
    roundEnd_.ShowCurrentGameSummary();
}

void GameController2::ShowInterstitial(const std::string& unitId, Action afterClose) {
    roundEnd_.ShowInterstitial(unitId, std::move(afterClose));
}

bool GameController2::LocalTurnOpen() const {
    return !LocalTurnEnded() && !DialogShown() &&
           Marlix::TurnRefusal(*GameState(), 0) == Marlix::MoveRefusal::None;
}

// Conditions the model does not know come before its own rules. Receivers ask this while a card is
// dragged and PlayLocalMove asks it again, so both follow the same answer.
Marlix::MoveRefusal GameController2::LocalRefusal(const Marlix::Move& move) const {
    if (DialogShown()) {
        return Marlix::MoveRefusal::RoundOver;
    }
    if (LocalTurnEnded()) {
        // A skip card given away leaves the model's discard flag clear; the hand-over is final.
        return Marlix::MoveRefusal::TurnOver;
    }
    return Marlix::Refusal(*GameState(), 0, move);
}

Marlix::MoveRefusal GameController2::PlayLocalMove(const Marlix::Move& move) {
    // Read before anything is applied, since the move itself may close the turn.
    const bool turnOpen = LocalTurnOpen();
    const Marlix::MoveRefusal refusal = LocalRefusal(move);
    const bool draw = move.kind == Marlix::MoveKind::DrawFromStock ||
                      move.kind == Marlix::MoveKind::DrawFromDiscard;
    // The point must be saved before Apply changes the game. A discard saves none: after a draw
    // and a discard, an undo in the routine's first pause returns to the state before the draw.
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
        if (explainer) {
            explainer->ExplainRefusal(refusal, PlaceOf(move));
        }
        if (turnOpen) {
            // A card dragged here goes back to its place.
            SynchronizeUI();
        }
        return refusal;
    }
    Marlix::Apply(*GameState(), 0, move);
    // Ending the turn synchronises the table itself, so either branch makes exactly one pass per
    // move.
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
    // A stock card is rewritten into the joker before it joins the hand and before the
    // synchronisation shows it. This is no Marlix::Move, so neither LocalRefusal nor the turn
    // rules are asked.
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
    // Once the routine has passed the turn, the current player is no longer seat 0 and the discard
    // can no longer be taken back.
    if (GameState()->currentPlayerIndex != 0 || DialogShown()) {
        return;
    }
    if (!moveHistory.empty()) {
        // Cancels a computer routine still in its first pause after the local discard; a first
        // synchronisation still waiting goes with the table's other routines, as this one
        // synchronises now.
        StopAllCoroutines();
        // Stopping the coroutine alone would leave the routine's flags set, and LocalRefusal would
        // go on answering TurnOver to every local move.
        computer_.Cancel();
        // From here on GameState() has to be asked again; a state pointer taken earlier still
        // refers to the abandoned game.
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

void GameController2::ShowRewardedVideoDialog() {
    if (!okDialog) {
        return;
    }
    okDialog->ShowDialog(
        Text("rewarded_video"), Text("ok"), [this] { ShowRewardVideo(); }, Text("cancel"),
        [this] { okDialog->CloseDialog(); }, true);
}

void GameController2::ShowRewardVideo() {
    using kiv::AdMediator::AdMediator;
    const AdMediator* mediator = AdMediator::instance.get();
    if (mediator == nullptr || mediator->rewardedVideos.empty()) {
        return;
    }
    // The reward comes later, through the dispatcher; it goes to the table still showing, if any.
    AdMediator::ShowRewardedVideo(mediator->rewardedVideos.front(), [] {
        // The callback captures no table, because the one that asked for the video may be
        // destroyed before the reward arrives.
        if (Instance != nullptr) {
            Instance->GiveJockerToPlayer();
        }
    });
}

void GameController2::LoadMainMenu() {
    if (sceneLoader) {
        sceneLoader->LoadMainMenuScene(true);
    }
}
