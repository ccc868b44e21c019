/*
 * Turns a move into keys: Tab walks the focus to a wanted place, the arrows choose a card or an
 * end of a group, Space picks the card up and Return finishes. FocusOn and PickUp read the
 * keyboard's own focus back and throw AutoplayFault when it is not where it should be. A card is
 * picked up before the focus goes to its target. PlayByKeys stops short of the last key and
 * returns it, so that Play can press it and compare the state before letting it go.
 */
#include <algorithm>
#include <string>

#include "app/autoplay_table.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input_event.h"
#include "table/cards/card_controller2.h"
#include "table/game_controller2.h"
#include "table/goal_pile_controller2.h"
#include "table/table_keyboard.h"

// Seat 0's moves as key presses on the table's keyboard: the same moves the gestures make,
// held to the same expected state.
namespace vorra::app {

using Place = vorra::table::TableKeyboard::Place;
using Area = vorra::table::TableKeyboard::Area;
using engine::KeyCode;
using Marlix::LocalMove;

namespace {

// Looked up anew by each caller instead of being kept, and found only while "TableUI" is active.
vorra::table::TableKeyboard& Keyboard(const AutoplayHand& hand) {
    engine::GameObject* bar = hand.Find("TableUI");
    auto* keyboard = bar != nullptr ? bar->GetComponent<vorra::table::TableKeyboard>() : nullptr;
    if (keyboard == nullptr) {
        throw AutoplayFault("the table has no keyboard");
    }
    return *keyboard;
}

}  // namespace

void AutoplayTable::Press(KeyCode key) {
    hand_.KeyDown(key);
    hand_.KeyUp(key);
}

void AutoplayTable::FocusOn(const std::function<bool(const Area&)>& wanted,
                            const std::string& what) {
    vorra::table::TableKeyboard& keyboard = Keyboard(hand_);
    // Every place and every button of the top bar, twice over: a place may come to be only
    // as the table settles.
    const size_t presses = 2 * (keyboard.areas.size() + keyboard.bar.size()) + 2;
    // The number of presses is fixed at the start: 7 places and 2 buttons give 2 * 9 + 2 = 20. The
    // focus is tested before each press, so a place that already has it costs no key.
    for (size_t press = 0; press < presses; press++) {
        // A negative index stands for no entry of `areas`, so it must be ruled out before the cast
        // to size_t.
        const int32_t focused = keyboard.FocusedArea();
        if (focused >= 0 && wanted(keyboard.areas[static_cast<size_t>(focused)])) {
            return;
        }
        Press(KeyCode::Tab);
    }
    throw AutoplayFault("Tab never reached " + what);
}

void AutoplayTable::PickUp(const Marlix::CardPtr& card) {
    FocusOn([](const Area& area) { return area.place == Place::Hand; }, "the hand");
    vorra::table::TableKeyboard& keyboard = Keyboard(hand_);
    const Marlix::CardList& hand = State().PlayerStates[0]->HandCards;
    // Compared by Id, so the move's card need not be the same object as the one in the hand.
    const auto at = std::find_if(hand.begin(), hand.end(),
                                 [&card](const Marlix::CardPtr& c) { return c->Id == card->Id; });
    if (at == hand.end()) {
        throw AutoplayFault("the card to pick up is not in the hand");
    }
    const auto index = static_cast<int32_t>(at - hand.begin());
    // Steps one card at a time: from index 2 to index 5 takes three presses of Right. The limit of
    // one press more than the hand has cards keeps the loop from running for good if the focus
    // does not move; the check after Space then catches a wrong card.
    for (size_t press = 0; press <= hand.size() && keyboard.FocusedCard() != index; press++) {
        Press(keyboard.FocusedCard() < index ? KeyCode::Right : KeyCode::Left);
    }
    hand_.WaitFor([&] { return Settled(); }, "the table at rest");
    Press(KeyCode::Space);
    if (keyboard.Picked() == nullptr || keyboard.Picked()->Card()->Id != card->Id) {
        throw AutoplayFault("Space did not pick up the card");
    }
}

// Presses all keys of the move but the last, which it returns; None means that there is nothing to
// finish.
KeyCode AutoplayTable::PlayByKeys(const LocalMove& move) {
    // The returned test outlives this call, so it has to capture seat and group by value.
    const auto goal = [](int32_t seat, int32_t group) {
        return [seat, group](const Area& area) {
            return area.place == Place::Goal && area.seat == seat && area.goal != nullptr &&
                   area.goal->group == group;
        };
    };
    switch (move.kind) {
        case LocalMove::Kind::TakeFromStock:
        case LocalMove::Kind::TakeFromDiscard: {
            const Place pile =
                move.kind == LocalMove::Kind::TakeFromStock ? Place::Stock : Place::Discard;
            FocusOn([pile](const Area& area) { return area.place == pile; }, "the pile");
            return KeyCode::Return;
        }
        case LocalMove::Kind::LayDown:
            // Unlike the other moves, Return is pressed inside the loop here, because the move's
            // last key is the one on the confirm button. Right chooses the end of the row, so the
            // cards keep the order the move gives them. Each card must have settled before the
            // next PickUp, which counts its position in the hand that is left.
            for (const int32_t group : {1, 2}) {
                for (const Marlix::CardPtr& card :
                     group == 1 ? move.firstGroup : move.secondGroup) {
                    PickUp(card);
                    FocusOn(goal(0, group), "the goal row");
                    Press(KeyCode::Right);
                    Press(KeyCode::Return);
                    hand_.WaitFor([&] { return Settled(); }, "the table at rest");
                }
            }
            // FocusOn gives up after a number of presses, not after a time, so the button's coming
            // is waited for first.
            hand_.WaitFor(
                [&] {
                    const vorra::table::TableKeyboard& keyboard = Keyboard(hand_);
                    return std::any_of(keyboard.areas.begin(), keyboard.areas.end(),
                                       [&keyboard](const Area& area) {
                                           return area.place == Place::Confirm &&
                                                  keyboard.Usable(area);
                                       });
                },
                "the confirm button");
            FocusOn([](const Area& area) { return area.place == Place::Confirm; },
                    "the confirm button");
            return KeyCode::Return;
        case LocalMove::Kind::Hit:
            PickUp(move.card);
            FocusOn(goal(move.targetPlayer, move.group), "the group");
            Press(move.atFront ? KeyCode::Left : KeyCode::Right);
            return KeyCode::Return;
        case LocalMove::Kind::Discard:
            PickUp(move.card);
            FocusOn([](const Area& area) { return area.place == Place::Discard; },
                    "the discard pile");
            return KeyCode::Return;
        case LocalMove::Kind::GiveSkip: {
            PickUp(move.card);
            const int32_t seat = move.targetPlayer;
            FocusOn(
                [seat](const Area& area) { return area.place == Place::Seat && area.seat == seat; },
                "the seat");
            return KeyCode::Return;
        }
        // No key is pressed for these, and Play then skips its comparison too.
        case LocalMove::Kind::None:
        case LocalMove::Kind::Stalled:
            break;
    }
    return KeyCode::None;
}

}  // namespace vorra::app
