#pragma once

#include <array>

#include "platform/engine/math/geometry.h"
#include "platform/engine/math/vector.h"
#include "table/cards/card_size.h"

namespace vorra::table {

// The top bar (menu, undo, settings) is a screen-space strip of this many canvas units of the
// 1280 x 720 reference canvas; the table keeps it free.
inline constexpr float TOP_BAR_HEIGHT = 64;
// The reference canvas the screen-space pieces are laid out on.
inline constexpr vorra::engine::Vector2 REFERENCE_CANVAS{1280, 720};
// The shorter side of the table camera's view in world units: one world unit is about one
// pixel of the reference canvas, which the card layouts' one-unit tolerances expect.
inline constexpr float TABLE_VIEW_SHORT_SIDE = 720;
// The card's proportion (width / height), which the rows are planned with.
inline constexpr float CARD_ASPECT = CARD_SIZE.x / CARD_SIZE.y;

// World units per canvas unit of the reference canvas (the canvas blends width and height
// matching half and half), for a camera that sees `viewSize`.
float ReferenceUnitsToWorld(vorra::engine::Vector2 viewSize);
// TOP_BAR_HEIGHT in world units for a camera that sees `viewSize`.
float TopBarWorldHeight(vorra::engine::Vector2 viewSize);
// The view the table camera sees on a screen of this aspect (width / height): the shorter side
// is TABLE_VIEW_SHORT_SIDE (the camera's orthographic size is half the view's height).
vorra::engine::Vector2 TableViewSize(float aspect);

// Where one seat's pieces lie, in world units. `seat` is the plate behind everything of the
// seat; `hand` the row of hand cards; the goal rows hold a run of ten overlapped cards each;
// `skipCard` the place of a received skip. The label anchors are text centres; `labelSize` is
// their line height. A seat the game does not use is not `visible` (its rectangles are empty).
struct SeatGeometry {
    vorra::engine::Rect seat;
    vorra::engine::Rect hand;
    vorra::engine::Rect firstGoal;
    vorra::engine::Rect secondGoal;
    vorra::engine::Rect skipCard;
    vorra::engine::Vector2 nameLabel;
    vorra::engine::Vector2 phaseLabel;
    vorra::engine::Vector2 completedMark;
    float labelSize = 0;
    bool visible = false;
    // The widths of the name's and the phase's boxes around their anchors (longer texts shrink
    // to fit them).
    float nameWidth = 0;
    float phaseWidth = 0;
    // The height of one card in the hand row and in the goal rows (the rows' heights).
    float handCardHeight = 0;
    float goalCardHeight = 0;
};

// The whole table for one player count and view: every rectangle centred on the origin, the
// view being `view` wide and high. `topBar` is the world height of the top strip kept free.
struct TableGeometry {
    vorra::engine::Vector2 view;
    std::array<SeatGeometry, 4> seats;
    vorra::engine::Rect stock;
    vorra::engine::Rect discard;
    vorra::engine::Rect servedSkips;
    vorra::engine::Rect confirmPanel;
    // The joker button, left of the stock.
    vorra::engine::Rect jokerButton;
    float topBar = 0;
    bool landscape = true;
};

// Lays the table out for `players` (2 to 4; others are clamped) in a view of `viewSize` world
// units. Landscape when viewSize.x >= viewSize.y: seat 0 at the bottom, seat 2 at the top,
// seats 1 and 3 left and right (two players: seat 1 at the top; three: seats 1 and 2 share the
// top). Portrait: seats 1 to 3 across the top, the piles in the middle, seat 0 below. No hand
// overlaps a pile, another seat, a goal row or the top strip.
TableGeometry ComputeTableGeometry(int players, vorra::engine::Vector2 viewSize);

// Whether two rectangles share more than an edge.
constexpr bool Overlaps(const vorra::engine::Rect& a, const vorra::engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

}  // namespace vorra::table
