#include "table/look/table_geometry.h"

#include <algorithm>
#include <cmath>

namespace vorra::table {

using vorra::engine::Rect;
using vorra::engine::Vector2;

float ReferenceUnitsToWorld(Vector2 viewSize) {
    if (viewSize.x <= 0 || viewSize.y <= 0)
        return 0;
    // The canvas scales by the geometric mean of the width and height ratios, so a reference
    // unit is sqrt(w * h / (1280 * 720)) pixels, and viewSize.y / h world units per pixel.
    const float aspect = viewSize.x / viewSize.y;
    return viewSize.y * std::sqrt(aspect / (REFERENCE_CANVAS.x * REFERENCE_CANVAS.y));
}

float TopBarWorldHeight(Vector2 viewSize) {
    return TOP_BAR_HEIGHT * ReferenceUnitsToWorld(viewSize);
}

Vector2 TableViewSize(float aspect) {
    if (!(aspect > 0))
        aspect = REFERENCE_CANVAS.x / REFERENCE_CANVAS.y;
    if (aspect >= 1)
        return {TABLE_VIEW_SHORT_SIDE * aspect, TABLE_VIEW_SHORT_SIDE};
    return {TABLE_VIEW_SHORT_SIDE, TABLE_VIEW_SHORT_SIDE / aspect};
}

namespace {

// The sizes a seat is planned with, in world units.
struct SeatSizes {
    float header;  // the strip with the name, the phase and the completed mark
    float hand;    // hand card height
    float goal;    // goal card height
    float gap;
    float pad;  // between the plate's edge and its content
};

// The width of a card of height h.
float CardWidth(float h) {
    return h * CARD_ASPECT;
}

// Fills the header anchors along the top strip `strip` of a seat.
void PlaceHeader(SeatGeometry& seat, const Rect& strip, float labelSize) {
    const float y = strip.center().y;
    // A name and a phase of about ten letters each fit the strip side by side.
    labelSize = std::min(labelSize, strip.width / 11.5f);
    // The completed mark takes the strip's right end; the name and the phase share the rest.
    const float markRoom = labelSize * 1.4f;
    const float room = strip.width - markRoom;
    // On a wide plate the name and the phase stay near the ends rather than drifting apart; on
    // a narrow one the name, which carries the card count too, gets the larger share.
    const float gap = labelSize * 0.25f;
    seat.nameWidth = std::min(labelSize * 11, room * 0.56f - gap);
    seat.phaseWidth = std::min(labelSize * 8.4f, room * 0.44f - gap);
    seat.nameLabel = {strip.xMin() + seat.nameWidth / 2, y};
    seat.phaseLabel = {strip.xMax() - markRoom - seat.phaseWidth / 2, y};
    seat.completedMark = {strip.xMax() - labelSize * 0.6f, y};
    seat.labelSize = labelSize;
}

// What every seat opens with: the plate, the card sizes and the header strip. Gives the inner
// x range and the y just below the header.
struct SeatStart {
    float xMin;
    float xMax;
    float y;
};
SeatStart BeginSeat(SeatGeometry& seat, const Rect& area, const SeatSizes& s) {
    seat.visible = true;
    seat.seat = area;
    seat.handCardHeight = s.hand;
    seat.goalCardHeight = s.goal;
    const float xMin = area.xMin() + s.pad;
    const float xMax = area.xMax() - s.pad;
    const float y = area.yMax() - s.pad;
    PlaceHeader(seat, Rect::MinMaxRect(xMin, y - s.header, xMax, y), s.header * 0.78f);
    return {xMin, xMax, y - s.header - s.gap};
}

// A computer seat: header, hand beside the skip slot, then the two goal rows, one above the
// other (`stackGoals`, a seat in a column) or side by side (a seat across the top). `area` is
// the plate.
SeatGeometry ComputerSeat(const Rect& area, const SeatSizes& s, bool stackGoals) {
    SeatGeometry seat;
    auto [xMin, xMax, y] = BeginSeat(seat, area, s);
    const float skipW = CardWidth(s.hand);
    seat.skipCard = Rect::MinMaxRect(xMax - skipW, y - s.hand, xMax, y);
    seat.hand = Rect::MinMaxRect(xMin, y - s.hand, xMax - skipW - s.gap, y);
    y -= s.hand + s.gap;
    if (stackGoals) {
        seat.firstGoal = Rect::MinMaxRect(xMin, y - s.goal, xMax, y);
        y -= s.goal + s.gap;
        seat.secondGoal = Rect::MinMaxRect(xMin, y - s.goal, xMax, y);
    } else {
        const float mid = (xMin + xMax) / 2;
        seat.firstGoal = Rect::MinMaxRect(xMin, y - s.goal, mid - s.gap / 2, y);
        seat.secondGoal = Rect::MinMaxRect(mid + s.gap / 2, y - s.goal, xMax, y);
    }
    return seat;
}

SeatGeometry ColumnSeat(const Rect& area, const SeatSizes& s) {
    return ComputerSeat(area, s, true);
}

float ColumnSeatHeight(const SeatSizes& s) {
    return 2 * s.pad + s.header + s.hand + 2 * s.goal + 3 * s.gap;
}

SeatGeometry WideSeat(const Rect& area, const SeatSizes& s) {
    return ComputerSeat(area, s, false);
}

float WideSeatHeight(const SeatSizes& s) {
    return 2 * s.pad + s.header + s.hand + s.goal + 2 * s.gap;
}

// The local seat at the bottom: header, the goal rows (side by side, or stacked) with the skip
// slot at their right, and the hand, biggest and nearest, along the bottom.
SeatGeometry LocalSeat(const Rect& area, const SeatSizes& s, bool stackGoals) {
    SeatGeometry seat;
    auto [xMin, xMax, y] = BeginSeat(seat, area, s);
    const float skipW = CardWidth(s.goal);
    const float goalsMax = xMax - skipW - s.gap;
    if (stackGoals) {
        seat.firstGoal = Rect::MinMaxRect(xMin, y - s.goal, goalsMax, y);
        seat.skipCard = Rect::MinMaxRect(xMax - skipW, y - s.goal, xMax, y);
        y -= s.goal + s.gap;
        seat.secondGoal = Rect::MinMaxRect(xMin, y - s.goal, goalsMax, y);
    } else {
        const float mid = (xMin + goalsMax) / 2;
        seat.firstGoal = Rect::MinMaxRect(xMin, y - s.goal, mid - s.gap / 2, y);
        seat.secondGoal = Rect::MinMaxRect(mid + s.gap / 2, y - s.goal, goalsMax, y);
        seat.skipCard = Rect::MinMaxRect(xMax - skipW, y - s.goal, xMax, y);
    }
    y -= s.goal + s.gap;
    seat.hand = Rect::MinMaxRect(xMin, y - s.hand, xMax, y);
    return seat;
}

float LocalSeatHeight(const SeatSizes& s, bool stackGoals) {
    return 2 * s.pad + s.header + s.hand + (stackGoals ? 2 : 1) * s.goal +
           (stackGoals ? 3 : 2) * s.gap;
}

SeatSizes Scaled(SeatSizes s, float k) {
    return {s.header * k, s.hand * k, s.goal * k, s.gap * k, s.pad * k};
}

// The piles in the middle band `band`, at most `maxHeight` high: stock and discard side by side
// and centred, the served skips as a small stack beside the discard.
void PlacePiles(TableGeometry& g, const Rect& band, float unit, float maxHeight) {
    const float gap = 28 * unit;
    const float skipShare = 0.55f;
    // From the centre to the served skips' far edge: half the gap, the discard, a gap, the skips.
    const float byWidth = (band.width / 2 - 1.5f * gap) / ((1 + skipShare) * CARD_ASPECT);
    const float pileHeight = std::min({maxHeight, band.height, byWidth});
    const float pileW = CardWidth(pileHeight);
    const Vector2 c = band.center();
    g.stock = Rect(c.x - gap / 2 - pileW, c.y - pileHeight / 2, pileW, pileHeight);
    g.discard = Rect(c.x + gap / 2, c.y - pileHeight / 2, pileW, pileHeight);
    const float skipH = pileHeight * skipShare;
    g.servedSkips = Rect(g.discard.xMax() + gap, g.discard.yMin(), CardWidth(skipH), skipH);
    // Left of the stock the band mirrors the discard's side, so there is room at least as wide
    // as the served skips.
    const float jokerH = pileHeight * 0.3f;
    const float jokerW = std::min(jokerH * 3.6f, g.stock.xMin() - gap - band.xMin());
    g.jokerButton = Rect(g.stock.xMin() - gap - jokerW, c.y - jokerH / 2, jokerW, jokerH);
}

}  // namespace

TableGeometry ComputeTableGeometry(int players, Vector2 viewSize) {
    players = std::clamp(players, 2, 4);
    TableGeometry g;
    g.view = viewSize;
    g.landscape = viewSize.x >= viewSize.y;
    g.topBar = TopBarWorldHeight(viewSize);
    const float W = viewSize.x;
    const float H = viewSize.y;
    const float unit = std::min(W, H) / TABLE_VIEW_SHORT_SIDE;
    const float margin = 8 * unit;
    const float left = -W / 2 + margin;
    const float right = W / 2 - margin;
    const float top = H / 2 - g.topBar - margin;
    const float bottom = -H / 2 + margin;
    const float confirmH = 46 * unit;
    const float band = 10 * unit;  // between the bands

    if (g.landscape) {
        SeatSizes local{26 * unit, 114 * unit, 80 * unit, 6 * unit, 6 * unit};
        SeatSizes other{24 * unit, 60 * unit, 54 * unit, 6 * unit, 6 * unit};
        const bool sides = players == 4;
        const float minPile = 96 * unit;
        // Top band, local band, the middle (piles, or the side columns), all within the view.
        auto needed = [&](float k) {
            const SeatSizes l = Scaled(local, k);
            const SeatSizes o = Scaled(other, k);
            const float middle = std::max(sides ? ColumnSeatHeight(o) : 0.0f,
                                          minPile * k + confirmH * k + 3 * band * k);
            return WideSeatHeight(o) + LocalSeatHeight(l, false) + middle + 2 * band * k;
        };
        const float available = top - bottom;
        const float k = std::min(1.0f, available / needed(1));
        local = Scaled(local, k);
        other = Scaled(other, k);
        // Without side seats, room to spare goes to the seats at the top.
        if (!sides) {
            const float spare = available - needed(k);
            const float seatW = players == 3 ? std::min((right - left - band) / 2, 640 * unit)
                                             : std::min(right - left, 820 * unit);
            const float runW = CARD_ASPECT * (1 + 9 * 0.36f) * other.goal;
            const float byWidth =
                std::min(seatW / (2 * other.pad + other.gap + 2 * runW),
                         seatW / (2 * other.pad + other.gap + CARD_ASPECT * 4.1f * other.hand));
            other =
                Scaled(other, std::max(1.0f, std::min({1.3f, byWidth,
                                                       1 + spare * 0.5f / WideSeatHeight(other)})));
        }

        const float localH = LocalSeatHeight(local, false);
        const float localW = std::min(right - left, 1120 * unit);
        const Rect localArea(-localW / 2, bottom, localW, localH);
        g.seats[0] = LocalSeat(localArea, local, false);

        const float topH = WideSeatHeight(other);
        const float topY = top - topH;
        if (players == 3) {
            const float half = std::min((right - left - band) / 2, 640 * unit);
            g.seats[1] = WideSeat(Rect(-band / 2 - half, topY, half, topH), other);
            g.seats[2] = WideSeat(Rect(band / 2, topY, half, topH), other);
        } else {
            const float w = std::min(right - left, 820 * unit);
            g.seats[players == 2 ? 1 : 2] = WideSeat(Rect(-w / 2, topY, w, topH), other);
        }

        const float middleTop = topY - band;
        const float middleBottom = localArea.yMax() + band;
        float pilesLeft = left;
        float pilesRight = right;
        if (sides) {
            const float colW = std::clamp(0.24f * W, 200 * unit, 400 * unit);
            const float colH = ColumnSeatHeight(other);
            const float colY = (middleTop + middleBottom) / 2 - colH / 2;
            g.seats[1] = ColumnSeat(Rect(left, colY, colW, colH), other);
            g.seats[3] = ColumnSeat(Rect(right - colW, colY, colW, colH), other);
            pilesLeft = left + colW + band;
            pilesRight = right - colW - band;
        }
        const float confirmW = std::min(380 * unit, pilesRight - pilesLeft);
        g.confirmPanel = Rect(-confirmW / 2, middleBottom, confirmW, confirmH * k);
        const Rect pileBand =
            Rect::MinMaxRect(pilesLeft, g.confirmPanel.yMax() + band, pilesRight, middleTop);
        PlacePiles(g, pileBand, unit, 150 * unit);
    } else {
        SeatSizes local{28 * unit, 108 * unit, 76 * unit, 6 * unit, 6 * unit};
        SeatSizes other{24 * unit, 56 * unit, 48 * unit, 5 * unit, 5 * unit};
        const float minPile = 90 * unit;
        const int columns = players - 1;
        const bool stackTop = columns > 1;
        auto needed = [&](float k) {
            const SeatSizes l = Scaled(local, k);
            const SeatSizes o = Scaled(other, k);
            return (stackTop ? ColumnSeatHeight(o) : WideSeatHeight(o)) + LocalSeatHeight(l, true) +
                   (minPile + confirmH + 5 * band) * k;
        };
        const float available = top - bottom;
        const float k = std::min(1.0f, available / needed(1));
        local = Scaled(local, k);
        other = Scaled(other, k);
        // A tall screen's room to spare goes first to the seats at the top, as far as their
        // goal rows still show a run of ten, then a little to the local seat.
        {
            const float spare = available - needed(k);
            const float colW = (right - left - 6 * unit * static_cast<float>(columns - 1)) /
                               static_cast<float>(columns);
            const float rowW = stackTop ? colW - 2 * other.pad : (colW - 2 * other.pad) / 2;
            const float byWidth =
                std::min(rowW / (CARD_ASPECT * (1 + 9 * 0.36f)) / other.goal,
                         colW / (2 * other.pad + other.gap + CARD_ASPECT * 4.1f * other.hand));
            const float topH = stackTop ? ColumnSeatHeight(other) : WideSeatHeight(other);
            const float grow = std::max(1.0f, std::min({1.45f, 1 + spare * 0.4f / topH, byWidth}));
            const float used = (stackTop ? ColumnSeatHeight(Scaled(other, grow))
                                         : WideSeatHeight(Scaled(other, grow))) -
                               topH;
            other = Scaled(other, grow);
            const float localH = LocalSeatHeight(local, true);
            local = Scaled(local, std::min(1.15f, 1 + (spare - used) * 0.3f / localH));
        }

        const float localH = LocalSeatHeight(local, true);
        const Rect localArea(left, bottom, right - left, localH);
        g.seats[0] = LocalSeat(localArea, local, true);

        const float topH = stackTop ? ColumnSeatHeight(other) : WideSeatHeight(other);
        const float topY = top - topH;
        const float colGap = 6 * unit;
        const float colW =
            (right - left - colGap * static_cast<float>(columns - 1)) / static_cast<float>(columns);
        for (int i = 0; i < columns; ++i) {
            const Rect area(left + static_cast<float>(i) * (colW + colGap), topY, colW, topH);
            g.seats[static_cast<size_t>(i + 1)] =
                stackTop ? ColumnSeat(area, other) : WideSeat(area, other);
        }

        const float middleTop = topY - band;
        const float middleBottom = localArea.yMax() + band;
        const float confirmW = std::min(380 * unit, right - left);
        g.confirmPanel = Rect(-confirmW / 2, middleBottom, confirmW, confirmH * k);
        const Rect pileBand =
            Rect::MinMaxRect(left, g.confirmPanel.yMax() + band, right, middleTop);
        PlacePiles(g, pileBand, unit, std::min(pileBand.height * 0.8f, 180 * unit));
    }
    return g;
}

}  // namespace vorra::table
