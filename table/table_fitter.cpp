/*
 * Moves the table's ready-made objects onto the rectangles of a computed geometry; it creates
 * nothing itself. Update compares the camera's pixel size with the one the last Apply stored, and
 * a difference leads to Refit, which computes a new geometry, hands it to Apply and then has the
 * card layouts arrange their cards. Apply can also be called alone with a finished geometry, as
 * the builder of the scene does. Object pointers left null are passed over.
 */
#include "table/table_fitter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "table/cards/base_layout2.h"
#include "table/goal_pile_controller2.h"
#include "table/label_place.h"
#include "table/look/table_look.h"

namespace vorra::table {

using engine::GameObject;
using engine::Rect;
using engine::Vector2;

namespace {

// A smaller z is nearer the camera, so a seat at 1 lies behind the hand, goal rows and skip card
// at 0 that belong to it.
constexpr float SEAT_Z = 1;
constexpr float PILE_Z = 0;

// Puts the object's centre on the rectangle's centre (keeping its z), gives it the
// rectangle's size and fits a collider on it to the same area.
void Place(GameObject* object, const Rect& rect, float z) {
    if (object == nullptr) {
        return;
    }
    engine::Transform& transform = object->transform();
    const Vector2 centre = rect.center();
    transform.SetPosition({centre.x, centre.y, z});
    transform.SetRect(rect.size());
    if (auto* collider = object->GetComponent<engine::BoxCollider2D>()) {
        collider->size = rect.size();
        collider->offset = {};
    }
}

}  // namespace

void TableFitter::Apply(const TableGeometry& geometry) {
    geometry_ = geometry;
    if (camera != nullptr) {
        camera->orthographicSize = geometry.view.y / 2;
        // Remembered so that Update stays quiet until the window's size differs again.
        pixelWidth_ = camera->pixelWidth();
        pixelHeight_ = camera->pixelHeight();
    }
    const Rect whole = Rect::MinMaxRect(-geometry.view.x / 2, -geometry.view.y / 2,
                                        geometry.view.x / 2, geometry.view.y / 2);
    if (felt != nullptr) {
        FitToRect(*felt, whole);
    }
    Place(stock, geometry.stock, PILE_Z);
    // The card container is taken as the first child, so it must stay first. It is placed after
    // the stock because moving a parent carries its children along.
    if (stock != nullptr && stock->transform().childCount() > 0) {
        Place(&stock->transform().GetChild(0)->gameObject(), geometry.stock, PILE_Z);
    }
    Place(discard, geometry.discard, PILE_Z);
    if (discard != nullptr) {
        if (engine::Transform* cards = discard->transform().Find("Cards")) {
            Place(&cards->gameObject(), geometry.discard, PILE_Z);
        }
    }
    if (highlighter != nullptr) {
        FitToRect(*highlighter, geometry.discard);
    }
    Place(servedSkips, geometry.servedSkips, PILE_Z);
    if (confirmPanel != nullptr) {
        FitToRect(*confirmPanel, geometry.confirmPanel);
    }
    if (jokerButton != nullptr) {
        FitToRect(*jokerButton, geometry.jokerButton);
    }
    PlaceMoveLine(geometry);
    for (size_t i = 0; i < seats.size(); i++) {
        const SeatParts& parts = seats[i];
        const SeatGeometry& seat = geometry.seats[i];
        // A seat that is not visible in this geometry keeps its old place and size. Both arrays
        // use the same seat index.
        if (parts.seat == nullptr || !seat.visible) {
            continue;
        }
        Place(parts.seat, seat.seat, SEAT_Z);
        if (engine::Transform* plate = parts.seat->transform().Find("Plate")) {
            FitToRect(plate->gameObject(), seat.seat);
        }
        Place(parts.hand, seat.hand, PILE_Z);
        const std::array<Rect, 2> goals{seat.firstGoal, seat.secondGoal};
        for (size_t g = 0; g < 2; g++) {
            GameObject* goal = parts.goals[g];
            Place(goal, goals[g], PILE_Z);
            if (goal == nullptr) {
                continue;
            }
            if (engine::Transform* cards = goal->transform().Find("Cards")) {
                Place(&cards->gameObject(), goals[g], PILE_Z);
            }
            if (auto* pile = goal->GetComponent<GoalPileController2>()) {
                // A row 50 high caps its label at 20, so a label size of 24 becomes 20 there; a
                // row 80 high leaves it at 24.
                pile->SetLabelArea(goals[g], std::min(seat.labelSize, goals[g].height * 0.4f));
            }
        }
        Place(parts.skip, seat.skipCard, PILE_Z);
        // A long name shrinks to fit its box; the boxes of the name and the phase never meet.
        PlaceLabel(parts.phaseLabel, seat.phaseLabel, seat.phaseWidth, seat.labelSize);
        PlaceLabel(parts.nameLabel, seat.nameLabel, seat.nameWidth, seat.labelSize);
        PlaceLabel(parts.completed, seat.completedMark, seat.labelSize * 1.5f,
                   seat.labelSize * 1.2f);
    }
}

void TableFitter::PlaceMoveLine(const TableGeometry& geometry) {
    if (moveLineBar == nullptr || moveLineTable == nullptr) {
        return;
    }
    // In portrait the seats of the computer players lie across the top and the piles below
    // them: the band between is free.
    float top = geometry.view.y / 2;
    // Seat 0 is the local player's and is left out. With a view 1000 high, top starts at 500;
    // visible seats with lower edges at 300 and 280 bring it down to 280.
    for (size_t i = 1; i < geometry.seats.size(); i++) {
        if (geometry.seats[i].visible) {
            top = std::min(top, geometry.seats[i].seat.yMin());
        }
    }
    const float bottom = std::max(geometry.stock.yMax(), geometry.discard.yMax());
    const float size = geometry.seats[0].labelSize * 1.1f;
    // The band must be more than twice as high as the text: a label size of 20 gives 22, so a band
    // of 50 is enough and one of 40 sends the line to the bar.
    const bool inBand = !geometry.landscape && top - bottom > size * 2;
    moveLineBar->SetActive(!inBand);
    moveLineTable->SetActive(inBand);
    if (inBand) {
        PlaceLabel(moveLineTable, {0, (top + bottom) / 2}, geometry.view.x * 0.92f, size);
    }
}

void TableFitter::Refit() {
    if (camera == nullptr) {
        return;
    }
    // The geometry is applied first, so that the layouts below arrange the cards on containers
    // already in their new place.
    Apply(ComputeTableGeometry(players, TableViewSize(camera->aspect())));
    for (BaseLayout2* layout : layouts) {
        layout->LayoutChildren(false);
    }
    for (const SeatParts& parts : seats) {
        for (BaseLayout2* layout : parts.layouts) {
            layout->LayoutChildren(false);
        }
    }
}

void TableFitter::Update() {
    if (camera == nullptr) {
        return;
    }
    if (camera->pixelWidth() != pixelWidth_ || camera->pixelHeight() != pixelHeight_) {
        Refit();
    }
}

}  // namespace vorra::table
