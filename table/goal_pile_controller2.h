#pragma once

#include <cstdint>

#include "model/card.h"
#include "model/phase_goal.h"
#include "platform/engine/component.h"
#include "platform/engine/math/geometry.h"
#include "platform/engine/object.h"
#include "table/cards/card_receiver.h"
#include "table/move_target.h"
#include "table/table_link.h"

namespace vorra::engine {
class GameObject;
class Text;
}  // namespace vorra::engine

class CardController2;
class HorizontalCardLayout2;
class PlayerController2;

// One goal of a seat's current phase: shows the goal's text and the group laid for it. On the
// local seat it collects cards before the phase is confirmed; on a completed player's seat it
// takes the local player's hits, on the side of the group the card is dragged to.
class GoalPileController2 final : public vorra::engine::Component,
                                  public ICardReceiver,
                                  public vorra::table::MoveTarget {
  public:
    vorra::engine::Ref<PlayerController2> playerController;
    vorra::table::TableLink* table = nullptr;
    // The seat the row belongs to (its index in the game), and 1 for the seat's first goal, 2
    // for its second.
    int32_t seat = -1;
    int32_t group = 1;
    vorra::engine::Ref<vorra::engine::Text> labelGoal;
    vorra::engine::Ref<HorizontalCardLayout2> cardContainer;
    // The dark tag behind the goal's text while cards lie on the row; optional.
    vorra::engine::Ref<vorra::engine::GameObject> labelTag;
    Marlix::PhaseGoalPtr currentGoal;
    // The group shown: the model's FirstGroup or SecondGroup; moves change it through the table.
    const Marlix::CardList* pile = nullptr;
    bool firstLayout = true;

    void SynchronizeUI(const Marlix::PhaseGoalPtr& goal, const Marlix::CardList* cards);
    // The row's area in world units and the text's size. The goal's text lies centred on the
    // row, behind its cards; while the local player collects the phase it moves, smaller, onto
    // a tag at the row's top right corner in front of them, so the goal stays readable.
    void SetLabelArea(const vorra::engine::Rect& row, float size);

    // Collecting into the local player's own row, else a hit: at the end when the card goes
    // there, else at the front.
    std::optional<Marlix::Move> MoveFor(CardController2& card) const override;
    // The move a drop of the card makes here, at the given place in the row (0: in front,
    // Move::AT_END: at the end).
    Marlix::Move MoveFor(CardController2& card, int32_t index) const;
    bool CanEnter(CardController2& card) override;
    void OnCardEnter(CardController2& card) override;
    void OnCardOver(CardController2& card) override;
    void OnCardDrop(CardController2& card) override;
    void OnCardExit(CardController2& card) override;

  private:
    // The player of the row's seat, or null.
    Marlix::PlayerStatePtr Owner() const;
    bool IsLocalSeat() const { return seat == 0; }
    void PlaceLabel();

    vorra::engine::Rect labelRow_;
    float labelSize_ = 0;
};
