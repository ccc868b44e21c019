#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/card.h"
#include "model/game_state.h"
#include "platform/engine/component.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/prefab.h"
#include "platform/engine/routine.h"
#include "table/card_registry.h"
#include "table/cards/card_table.h"
#include "table/computer_routine.h"
#include "table/round_end.h"
#include "table/table_link.h"
#include "table/undo_history.h"

namespace vorra::engine {
class AudioSource;
class Button;
class GameObject;
class Transform;
}  // namespace vorra::engine

class CardController2;
class DiscardPileController2;
class OkDialogControlller;
class PlayerController2;
class SceneLoader;
class StapleLayout;
class StockPileController2;

namespace vorra::table {
class TableExplainer;
}

// Runs one round on the table: keeps every seat and pile in step with the current game state
// through one synchronisation pass that every move ends with, and plays the local player's
// moves. Its parts own the card objects by card id (CardRegistry), the local player's undo
// history (UndoHistory), the computer turns as a timed routine on this component
// (ComputerRoutine) and the end of a round or game with its result (RoundEnd). The end of the
// local turn is final until the routine passes the turn, and undo points are taken only while
// seat 0 is on turn and its turn is still open, so restoring one never leaves a computer player
// on turn without a routine.
class GameController2 final : public vorra::engine::Component,
                              public vorra::engine::IBackKeyHandler,
                              public vorra::engine::IKeyHandler,
                              public ICardTable,
                              public vorra::table::TableLink {
  public:
    using Action = std::function<void()>;

    static GameController2* Instance;

    vorra::engine::Prefab cardTemplate;
    vorra::engine::Ref<StockPileController2> stockPile;
    vorra::engine::Ref<DiscardPileController2> discardPile;
    vorra::engine::Ref<StapleLayout> actionCardDiscardPile;
    // The seats of players 0 to 3.
    std::array<vorra::engine::Ref<PlayerController2>, 4> players;
    vorra::engine::Ref<OkDialogControlller> okDialog;
    vorra::engine::Ref<vorra::engine::GameObject> Fireworks;
    vorra::engine::Ref<vorra::engine::GameObject> GameLoseAudio;
    vorra::engine::Ref<vorra::engine::GameObject> PhaseLoseAudio;
    vorra::engine::Ref<vorra::engine::GameObject> PhaseWinAudio;
    vorra::engine::Ref<vorra::engine::GameObject> GameWinAudio;
    vorra::engine::Ref<vorra::engine::GameObject> GameStartAudio;
    vorra::engine::Ref<vorra::engine::Transform> draggedCardContainer;
    vorra::engine::Ref<SceneLoader> sceneLoader;
    vorra::engine::Ref<vorra::engine::GameObject> tutorial;
    // The top bar's undo button, shown disabled while there is nothing it could undo; optional.
    vorra::engine::Ref<vorra::engine::Button> undoButton;
    // The card sound played at every synchronisation; optional.
    vorra::engine::Ref<vorra::engine::AudioSource> cardAudio;
    // What explains refusals, drop places and the computer's moves; optional.
    vorra::engine::Ref<vorra::table::TableExplainer> explainer;

    UndoHistory moveHistory;

    // The card objects by card id.
    const std::map<int32_t, CardController2*>& CardObjects() const { return cards_.Objects(); }

    static Marlix::GameStatePtr GameStateStastic();
    Marlix::GameStatePtr GameState() const { return GameStateStastic(); }

    // Lifecycle.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // The back key reaches the table only when no dialog above took it.
    bool OnBackKey() override;
    // The undo chord undoes, S sorts the hand; keys a dialog above took never come here.
    bool OnKey(const vorra::engine::KeyEvent& event) override;

    // ICardTable. SynchronizeUI answers false when the round or game has ended and the result
    // dialog is up.
    vorra::engine::Transform& DraggedCardContainer() override;
    bool SynchronizeUI() override;
    void CardDragStarted(CardController2& card) override;
    void CardDragEnded(CardController2& card) override;
    void CardReleasedOverNothing(CardController2& card) override;
    // A double click on a hand card discards it, as a drop on the discard pile would.
    void CardDoubleClicked(CardController2& card) override;
    // The sort button: the hand by value, then by colour at the next press, and so on.
    void SortHand();

    // Table view.
    PlayerController2* GetPlayerControllert(int32_t playerIndex) const;
    // Prepares the card objects of a pile in list order (back side and drag as given).
    std::vector<CardController2*> GetCardObjects(const Marlix::CardList& pile, bool showBackside,
                                                 bool disableDrag) override;
    CardController2& GetCardObjectForCard(const Marlix::CardPtr& card, bool backside) override;
    CardController2& CreateNewCardObject(const Marlix::CardPtr& card);
    void SyncCardObjectToCards(const Marlix::CardList& cards);
    void FreezeCompletedGroups();

    // Turn control.
    void EndLocalPlayerTurn();
    void MakeAIMoves();
    bool CheckAndHandlePhaseEnd();
    // Whether the local player has ended the turn and the routine has not yet passed it: every
    // move of the local player is refused meanwhile.
    bool LocalTurnEnded() const { return computer_.LocalTurnEnded(); }

    // TableLink. The local turn is open while seat 0 is on turn, its turn is not ended, no skip
    // of its own is being served and no result shows. Undo points are taken only then, so
    // restoring one always gives the local player a turn to play.
    const Marlix::GameState& Game() const override { return *GameState(); }
    bool LocalTurnOpen() const override;
    Marlix::MoveRefusal LocalRefusal(const Marlix::Move& move) const override;
    // An undo point comes before a draw request (even one the model then refuses, as a second
    // tap on the stock) and before a skip card is given away; a discard or a skip given away
    // ends the local turn.
    Marlix::MoveRefusal PlayLocalMove(const Marlix::Move& move) override;
    // Whether a computer routine is running.
    bool AiRunning() const { return computer_.Running(); }

    // The local player's moves.
    void TakeCardFromStockForCurrentPlayer();
    void TakeCardFromDisposePileForCurrentPlayer();
    void GiveActionCardToPlayer(int32_t playerIndex, const Marlix::CardPtr& card);
    void GiveJockerToPlayer();

    // Undo.
    void SaveMovePoint();
    void UndoLastMove();

    // Dialogs and scenes.
    void ShowExitGameDialog();
    void LoadMainMenu();
    void ShowPhaseEndsDialog();
    void ShowCurrentGameSummary();
    void ShowInterstitial(const std::string& unitId, Action afterClose);
    // Offers a rewarded video for a joker in the message dialog; its OK shows the video.
    void ShowRewardedVideoDialog();
    // Shows the first rewarded placement's video; a video played to the end gives a joker.
    void ShowRewardVideo();
    bool DialogShown() const { return roundEnd_.DialogShown(); }

  private:
    // The highest current phase from which the end-of-game interstitial is fetched at the start.
    static constexpr int32_t LAST_PHASES_FROM = 8;

    vorra::engine::Routine DelayedFirstSync();
    // Asks the ad mediator to load the interstitials this round may end with.
    void PrefetchInterstitials(const Marlix::GameState& state);
    // A copy of the card template on the stock's rectangle.
    CardController2& InstantiateCard();
    // Where the move was asked for on the table: its card, else the pile or seat it concerns.
    vorra::engine::Vector2 PlaceOf(const Marlix::Move& move) const;

    CardRegistry cards_;
    Marlix::HandOrder nextOrder_ = Marlix::HandOrder::ByValue;
    ComputerRoutine computer_{*this, *this, &GameController2::GameStateStastic};
    RoundEnd roundEnd_{RoundEnd::Outlets{.fireworks = Fireworks,
                                         .gameWinAudio = GameWinAudio,
                                         .gameLoseAudio = GameLoseAudio,
                                         .phaseWinAudio = PhaseWinAudio,
                                         .phaseLoseAudio = PhaseLoseAudio,
                                         .okDialog = okDialog,
                                         .sceneLoader = sceneLoader}};
};
