#pragma once

#include <vector>

#include "ai/step_report.h"
#include "model/game_state.h"
#include "model/move.h"
#include "platform/engine/component.h"
#include "platform/engine/math/vector.h"
#include "platform/engine/object.h"

namespace vorra::engine {
class Collider2D;
class Text;
}  // namespace vorra::engine

class CardController2;

namespace vorra::table {

class DropMarks;
class MoveTarget;
class TableLink;
class TableNote;

// The table explains itself: a refused move says why, near where the player acted; while a
// card is dragged the places that would take it light up; and while the computer plays, a line
// in the top bar says what each player just did. It changes nothing in the game.
class TableExplainer final : public vorra::engine::Component {
  public:
    // A place a card can be dropped on: the move it makes there and the area it covers.
    struct DropPlace {
        MoveTarget* target = nullptr;
        vorra::engine::Collider2D* area = nullptr;
    };

    TableLink* table = nullptr;
    vorra::engine::Ref<TableNote> note;
    vorra::engine::Ref<DropMarks> marks;
    // The places the move line shows in: the top bar's, and the table's own for a portrait
    // window, whose bar has no room; the fitter shows one of them.
    std::vector<vorra::engine::Ref<vorra::engine::Text>> moveLines;
    std::vector<DropPlace> places;

    // Says why the move was refused, above `near` (world units).
    void ExplainRefusal(Marlix::MoveRefusal refusal, vorra::engine::Vector2 near);
    // The card was let go where nothing takes it: if it lies over a place that refuses it, says
    // why.
    void ExplainMissedDrop(CardController2& card);
    // Lights the places that would take the card now; ClearMarks puts them out.
    void MarkPlacesFor(CardController2& card);
    void ClearMarks();
    // Shows what the step just did (nothing for a step without words).
    void ShowStep(const Marlix::Game::StepReport& report, const Marlix::GameState& state);
};

}  // namespace vorra::table
