/*
 * Tells the local player which places would take a dragged card, why a drop failed and what a
 * computer player just did. Marking and explaining work alike: a usable place turns the card into
 * a move through MoveFor, and table->LocalRefusal judges that move. The note, marks and move lines
 * are optional, and without the one it needs a call shows nothing.
 */
#include "table/table_explainer.h"

#include <optional>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "table/cards/card_controller2.h"
#include "table/look/drop_marks.h"
#include "table/look/table_note.h"
#include "table/move_line.h"
#include "table/move_target.h"
#include "table/refusal_message.h"
#include "table/table_link.h"

namespace vorra::table {

namespace {

// The area must be active in the whole hierarchy, so the places of a hidden seat are neither
// marked nor used to explain a drop.
bool Usable(const TableExplainer::DropPlace& place) {
    return place.target != nullptr && place.area != nullptr && place.area->enabled() &&
           place.area->gameObject().activeInHierarchy();
}

}  // namespace

void TableExplainer::ExplainRefusal(Marlix::MoveRefusal refusal, vorra::engine::Vector2 near) {
    if (note && refusal != Marlix::MoveRefusal::None) {
        note->Show(RefusalMessage(refusal), near);
    }
}

void TableExplainer::ExplainMissedDrop(CardController2& card) {
    if (table == nullptr || card.Card() == nullptr) {
        return;
    }
    const vorra::engine::Vector3 at = card.transform().position();
    // The innermost place under the card: a goal row or the hand rather than the seat around
    // them.
    const DropPlace* under = nullptr;
    float underSize = 0;
    for (const DropPlace& place : places) {
        if (!Usable(place) || !place.area->OverlapPoint({at.x, at.y})) {
            continue;
        }
        const vorra::engine::Rect area = vorra::engine::RectXY(place.area->bounds());
        // The smallest bounds win: a goal row of 4 by 2 (8) beats the seat of 6 by 5 (30) around
        // it, whichever comes first in places. Equal sizes keep the earlier one.
        if (under == nullptr || area.width * area.height < underSize) {
            under = &place;
            underSize = area.width * area.height;
        }
    }
    if (under == nullptr) {
        return;
    }
    // A place that offers no move stays silent. An allowed move comes back as None, which
    // ExplainRefusal ignores.
    if (const std::optional<Marlix::Move> move = under->target->MoveFor(card)) {
        ExplainRefusal(table->LocalRefusal(*move), {at.x, at.y});
    }
}

void TableExplainer::MarkPlacesFor(CardController2& card) {
    if (!marks || table == nullptr || card.Card() == nullptr) {
        return;
    }
    std::vector<vorra::engine::Rect> areas;
    for (const DropPlace& place : places) {
        if (!Usable(place)) {
            continue;
        }
        const std::optional<Marlix::Move> move = place.target->MoveFor(card);
        // Taking a card back into the hand or moving it along the hand needs no invitation.
        if (move && move->kind != Marlix::MoveKind::TakeIntoHand &&
            table->LocalRefusal(*move) == Marlix::MoveRefusal::None) {
            areas.push_back(vorra::engine::RectXY(place.area->bounds()));
        }
    }
    marks->Mark(areas);
}

void TableExplainer::ClearMarks() {
    if (marks) {
        marks->Clear();
    }
}

void TableExplainer::ShowStep(const Marlix::Game::StepReport& report,
                              const Marlix::GameState& state) {
    const std::string line = MoveLine(report, state);
    // Returning here leaves the previous text standing, so a step without words does not wipe the
    // last one described.
    if (line.empty()) {
        return;
    }
    for (const vorra::engine::Ref<vorra::engine::Text>& moveLine : moveLines) {
        if (moveLine) {
            moveLine->text = line;
        }
    }
}

}  // namespace vorra::table
