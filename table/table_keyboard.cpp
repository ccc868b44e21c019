/*
 * Turns key presses into a moving focus, a picked card and moves of the local player. The focus
 * lives in two places: area_ is an index into the table's places, while a focused top bar button
 * is held by the engine's input state, and MoveFocus sets area_ to -1 when it hands over to the
 * bar. OnKey shifts the focus or calls Act, which picks a card up or plays a move through the
 * table link. LateUpdate lets go of a picked card that has left the hand and redraws the marks,
 * since cards also move between key presses.
 */
#include "table/table_keyboard.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/widgets.h"
#include "table/cards/card_controller2.h"
#include "table/goal_pile_controller2.h"
#include "table/look/drop_marks.h"
#include "table/table_link.h"

namespace vorra::table {

namespace {

using vorra::engine::KeyCode;

bool Reachable(const vorra::engine::Button* button) {
    return button != nullptr && button->interactable && button->gameObject().activeInHierarchy();
}

}  // namespace

// The confirm place is judged by its button and needs no collider; the others count while their
// collider's object and its parents are active.
bool TableKeyboard::Usable(const Area& area) const {
    if (area.place == Place::Confirm) {
        return Reachable(area.button);
    }
    return area.collider != nullptr && area.collider->gameObject().activeInHierarchy();
}

CardController2* TableKeyboard::HandCard(int32_t index) const {
    if (table == nullptr) {
        return nullptr;
    }
    const Marlix::PlayerStatePtr local = table->Game().GetPlayerState(0);
    // The focus can outlast the cards it pointed at: index 9 in a hand cut to 8 cards gives null
    // here instead of a read past the end.
    if (local == nullptr || index < 0 || static_cast<size_t>(index) >= local->HandCards.size()) {
        return nullptr;
    }
    return &table->GetCardObjectForCard(local->HandCards[static_cast<size_t>(index)], false);
}

// True means the key was used here; false leaves it to others, such as the top bar's own
// navigation.
bool TableKeyboard::OnKey(const vorra::engine::KeyEvent& event) {
    if (!event.down || table == nullptr || areas.empty() || (blocked && blocked())) {
        return false;
    }
    vorra::engine::InputState& input = engine().input();
    const auto onBar = std::find(bar.begin(), bar.end(), input.focused());
    const bool barFocused = onBar != bar.end();
    switch (event.key) {
        case KeyCode::Tab:
            if (barFocused) {
                // On through the bar, then back to the table's first place.
                auto next = std::find_if(onBar + 1, bar.end(), Reachable);
                if (next != bar.end()) {
                    input.SetFocus(*next, true);
                } else {
                    input.ClearFocus();
                    // With area_ at -1 the walk begins at index 0, and MoveFocus cannot hand the
                    // focus straight back to the bar.
                    area_ = -1;
                    MoveFocus(1);
                }
            } else {
                MoveFocus(1);
            }
            ShowFocus();
            return true;
        case KeyCode::Left:
        case KeyCode::Right:
        case KeyCode::Up:
        case KeyCode::Down: {
            if (barFocused || area_ < 0) {
                return false;
            }
            const Area& area = areas[static_cast<size_t>(area_)];
            const bool sideways = event.key == KeyCode::Left || event.key == KeyCode::Right;
            const int32_t step = event.key == KeyCode::Left || event.key == KeyCode::Up ? -1 : 1;
            if (area.place == Place::Hand && sideways) {
                const Marlix::PlayerStatePtr local = table->Game().GetPlayerState(0);
                const auto cards = static_cast<int32_t>(local ? local->HandCards.size() : 0);
                // The ends stop instead of wrapping: with 10 cards, Right at index 9 stays at 9.
                // The inner max keeps the range valid for an empty hand, where card_ becomes 0.
                card_ = std::clamp(card_ + step, 0, std::max(cards - 1, 0));
            } else if (area.place == Place::Goal && sideways) {
                end_ = step < 0 ? Marlix::GroupEnd::Front : Marlix::GroupEnd::Back;
            } else {
                MoveFocus(step);
            }
            ShowFocus();
            return true;
        }
        case KeyCode::Return:
        case KeyCode::Space:
            if (barFocused || area_ < 0) {
                return false;
            }
            Act();
            ShowFocus();
            return true;
        case KeyCode::Escape:
            if (picked_ == nullptr) {
                return false;
            }
            picked_ = nullptr;
            ShowFocus();
            return true;
        default:
            return false;
    }
}

// Walks from the current place by step until it finds a usable one, trying each index at most
// once; if there is none, the focus stays where it was. Landing on a place sets end_ to Back,
// whatever was chosen before.
void TableKeyboard::MoveFocus(int32_t step) {
    const auto count = static_cast<int32_t>(areas.size());
    int32_t index = area_;
    for (int32_t tried = 0; tried < count; tried++) {
        index += step;
        if (index >= count || index < 0) {
            // Past the last place the top bar follows (on Tab); the arrows wrap round.
            if (step > 0 && area_ >= 0 && index >= count && !bar.empty()) {
                const auto first = std::find_if(bar.begin(), bar.end(), Reachable);
                if (first != bar.end()) {
                    area_ = -1;
                    engine().input().SetFocus(*first, true);
                    return;
                }
            }
            // With 15 places, index -1 becomes 14 and index 15 becomes 0.
            index = (index + count) % count;
        }
        if (Usable(areas[static_cast<size_t>(index)])) {
            area_ = index;
            end_ = Marlix::GroupEnd::Back;
            return;
        }
    }
}

void TableKeyboard::Act() {
    const Area& area = areas[static_cast<size_t>(area_)];
    switch (area.place) {
        case Place::Hand:
            if (picked_ == nullptr) {
                CardController2* card = HandCard(card_);
                if (card != nullptr && !card->DragBlocked()) {
                    picked_ = card;
                } else if (card != nullptr) {
                    // The table says why the card cannot move now.
                    table->PlayLocalMove(Marlix::Move::TakeIntoHand(card->Card(), card_));
                }
            } else {
                // Picking at index 2, moving to 5 and pressing again plays TakeIntoHand with index
                // 5. The card is fetched before picked_ is cleared, and the pick is over whether
                // the move is played or refused.
                const Marlix::CardPtr card = picked_->Card();
                picked_ = nullptr;
                table->PlayLocalMove(Marlix::Move::TakeIntoHand(card, card_));
            }
            return;
        case Place::Stock:
            table->PlayLocalMove(Marlix::Move::DrawFromStock());
            return;
        case Place::Discard:
            if (picked_ != nullptr) {
                Drop(area);
            } else {
                table->PlayLocalMove(Marlix::Move::DrawFromDiscard());
            }
            return;
        case Place::Goal:
        case Place::Seat:
            if (picked_ != nullptr) {
                Drop(area);
            }
            return;
        case Place::Confirm:
            table->PlayLocalMove(Marlix::Move::ConfirmPhase());
            return;
    }
}

// Needs a picked card, which Act checks. The pick ends before the move is tried, so after a
// refusal the card has to be picked up again.
void TableKeyboard::Drop(const Area& area) {
    CardController2& card = *picked_;
    picked_ = nullptr;
    switch (area.place) {
        case Place::Discard:
            table->PlayLocalMove(Marlix::Move::Discard(card.Card()));
            return;
        case Place::Goal:
            // The chosen end becomes a position in the group: 0 for the front, AT_END for the
            // back.
            if (area.goal != nullptr) {
                table->PlayLocalMove(area.goal->MoveFor(
                    card, end_ == Marlix::GroupEnd::Front ? 0 : Marlix::Move::AT_END));
            }
            return;
        case Place::Seat:
            table->PlayLocalMove(Marlix::Move::GiveSkip(card.Card(), area.seat));
            return;
        default:
            return;
    }
}

void TableKeyboard::LateUpdate() {
    // With neither focus nor pick the marks are already empty, because the call that ended them
    // redrew the marks afterwards.
    if (area_ < 0 && picked_ == nullptr) {
        return;
    }
    if (picked_ != nullptr && table != nullptr) {
        // A picked card that left the hand (the turn ended, an undo) is no longer held.
        const Marlix::PlayerStatePtr local = table->Game().GetPlayerState(0);
        const Marlix::CardPtr& card = picked_->Card();
        // Cards are compared by Id, so the card still counts as held when the hand contains
        // another object for it.
        if (local == nullptr || card == nullptr ||
            std::none_of(local->HandCards.begin(), local->HandCards.end(),
                         [&card](const Marlix::CardPtr& c) { return c->Id == card->Id; })) {
            picked_ = nullptr;
        }
    }
    ShowFocus();
}

void TableKeyboard::ShowFocus() {
    // Blocking empties the marks but leaves area_, card_ and picked_ alone, so the focus shows
    // again once the dialog is closed.
    const bool hidden = (blocked && blocked()) || table == nullptr;
    if (ring) {
        std::vector<vorra::engine::Rect> focus;
        if (!hidden && area_ >= 0 && Usable(areas[static_cast<size_t>(area_)])) {
            const Area& area = areas[static_cast<size_t>(area_)];
            // In the hand the ring goes round the one focused card; with no card at card_ it falls
            // back to the area of the whole hand.
            CardController2* card = area.place == Place::Hand ? HandCard(card_) : nullptr;
            const vorra::engine::Collider2D* shape =
                card != nullptr ? card->gameObject().GetComponent<vorra::engine::Collider2D>()
                                : area.collider;
            if (area.place == Place::Confirm && area.button != nullptr) {
                shape = area.button->gameObject().GetComponent<vorra::engine::Collider2D>();
            }
            if (shape != nullptr) {
                focus.push_back(vorra::engine::RectXY(shape->bounds()));
            }
        }
        ring->Mark(focus);
    }
    if (pickedMark) {
        std::vector<vorra::engine::Rect> held;
        if (!hidden && picked_ != nullptr) {
            if (const auto* shape =
                    picked_->gameObject().GetComponent<vorra::engine::Collider2D>()) {
                held.push_back(vorra::engine::RectXY(shape->bounds()));
            }
        }
        pickedMark->Mark(held);
    }
}

}  // namespace vorra::table
