#pragma once

#include "model/card.h"
#include "model/phase_goal.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "table/cards/card_receiver.h"

namespace vorra::engine {
class Text;
}

class CardController2;
class HorizontalCardLayout2;
class PlayerController2;

// One goal of a seat's current phase: shows the goal's text and the group laid for it. On the
// local seat it collects cards before the phase is confirmed; on a completed player's seat it
// takes the local player's hits, on the side of the group the card is dragged to.
class GoalPileController2 final : public vorra::engine::Component, public ICardReceiver {
  public:
    vorra::engine::Ref<PlayerController2> playerController;
    vorra::engine::Ref<vorra::engine::Text> labelGoal;
    vorra::engine::Ref<HorizontalCardLayout2> cardContainer;
    Marlix::PhaseGoalPtr currentGoal;
    // The model's own group list (FirstGroup or SecondGroup), so a drop changes the model.
    Marlix::CardList* pile = nullptr;
    bool firstLayout = true;

    void SynchronizeUI(const Marlix::PhaseGoalPtr& goal, Marlix::CardList* group);

    bool CanEnter(CardController2& card) override;
    void OnCardEnter(CardController2& card) override;
    void OnCardOver(CardController2& card) override;
    void OnCardDrop(CardController2& card) override;
    void OnCardExit(CardController2& card) override;
};
