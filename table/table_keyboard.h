#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/move.h"
#include "platform/engine/capabilities.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace vorra::engine {
class Button;
class Collider2D;
}  // namespace vorra::engine

class CardController2;
class GoalPileController2;
class HandCardPileController2;

namespace vorra::table {

class DropMarks;
class TableLink;

// The whole table by keyboard. Tab moves between the table's places (the hand, the stock, the
// discard pile, the goal rows, the other seats, the confirm button while it shows) and then
// through the top bar's buttons and back; the arrows choose a card of the hand or the end of a
// group. Enter or Space acts: on a pile it draws, on a hand card it picks the card up, and with
// a card picked, on a place it drops the card there as a drag would (the turn's rules refuse or
// play the move). Escape puts a picked card back. A ring marks the focused place, the picked
// card glows; both hide while a dialog is open above the table.
class TableKeyboard final : public vorra::engine::Component, public vorra::engine::IKeyHandler {
  public:
    enum class Place { Hand, Stock, Discard, Goal, Seat, Confirm };
    struct Area {
        Place place = Place::Hand;
        vorra::engine::Collider2D* collider = nullptr;
        HandCardPileController2* hand = nullptr;
        GoalPileController2* goal = nullptr;
        // Seat: the seat's index; Confirm: the button.
        int32_t seat = -1;
        vorra::engine::Button* button = nullptr;
    };

    TableLink* table = nullptr;
    std::vector<Area> areas;
    // The top bar's buttons, in Tab order.
    std::vector<vorra::engine::Button*> bar;
    vorra::engine::Ref<DropMarks> ring;
    vorra::engine::Ref<DropMarks> pickedMark;
    // Whether a dialog above the table holds the keys now.
    std::function<bool()> blocked;

    bool OnKey(const vorra::engine::KeyEvent& event) override;
    void LateUpdate() override;

    // What has the focus: -1 for none (or a top bar button), else an index into areas.
    int32_t FocusedArea() const { return area_; }
    // The hand card the focus is on, in hand order.
    int32_t FocusedCard() const { return card_; }
    CardController2* Picked() const { return picked_; }
    // Whether the place can take the focus now (it shows; the confirm button also works).
    bool Usable(const Area& area) const;

  private:
    void MoveFocus(int32_t step);
    void Act();
    // Drops the picked card on the focused place.
    void Drop(const Area& area);
    CardController2* HandCard(int32_t index) const;
    void ShowFocus();

    int32_t area_ = -1;
    int32_t card_ = 0;
    Marlix::GroupEnd end_ = Marlix::GroupEnd::Back;
    CardController2* picked_ = nullptr;
};

}  // namespace vorra::table
