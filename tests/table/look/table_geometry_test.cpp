/*
 * Checks the table layout for two to four players by computing it from a view size and testing the
 * resulting rectangles, without a scene or a renderer. TableViewSize turns a screen's aspect into
 * a view, ComputeTableGeometry turns the view into a layout, and CheckLayout tests one player
 * count in one view; the two broad sweeps call it for many aspects. The other tests pin down which
 * seat sits where, the local hand's size in pixels, the top bar's height and the view itself.
 * World coordinates are centred on the view with y growing upwards, and seat 0 is the local
 * player.
 */
#include "table/look/table_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vorra::engine::Rect;
using vorra::engine::Vector2;
using vorra::table::CARD_ASPECT;
using vorra::table::ComputeTableGeometry;
using vorra::table::Overlaps;
using vorra::table::SeatGeometry;
using vorra::table::TableGeometry;
using vorra::table::TableViewSize;

// Gives the position first and the size after it, so Rect(1, 2, 3, 4) prints as (1.000000,
// 2.000000, 3.000000 x 4.000000).
std::string Describe(const Rect& r) {
    std::string s = "(";
    s += std::to_string(r.x);
    s += ", ";
    s += std::to_string(r.y);
    s += ", ";
    s += std::to_string(r.width);
    s += " x ";
    s += std::to_string(r.height);
    s += ")";
    return s;
}

// Touching edges count as inside, with some slack for float rounding. The slack is in world units
// and doesn't shrink along with a view that is scaled down.
bool Inside(const Rect& inner, const Rect& outer) {
    const float eps = 1e-3f;
    return inner.xMin() >= outer.xMin() - eps && inner.xMax() <= outer.xMax() + eps &&
           inner.yMin() >= outer.yMin() - eps && inner.yMax() <= outer.yMax() + eps;
}

// Every promise the layout makes, for one player count and view.
void CheckLayout(int players, Vector2 view) {
    const TableGeometry g = ComputeTableGeometry(players, view);
    // y starts at the bottom edge, so taking topBar off the height lowers only the upper edge.
    // With a view 100 high and a bar of 8, the table reaches from -50 to 42.
    const Rect table(-view.x / 2, -view.y / 2, view.x, view.y - g.topBar);
    const std::vector<std::pair<const char*, Rect>> piles = {
        {"stock", g.stock}, {"discard", g.discard}, {"served skips", g.servedSkips}};

    for (const auto& [name, pile] : piles) {
        SCOPED_TRACE(name);
        EXPECT_GT(pile.width, 0);
        EXPECT_TRUE(Inside(pile, table)) << Describe(pile);
        EXPECT_FALSE(Overlaps(pile, g.confirmPanel)) << Describe(pile);
        for (const auto& [other, otherPile] : piles) {
            // Keeps a pile from being compared with itself. The labels must differ, as two piles
            // sharing one would not be checked against each other; string_view compares their text
            // rather than the pointers.
            if (std::string_view(other) != name) {
                EXPECT_FALSE(Overlaps(pile, otherPile)) << other;
            }
        }
    }
    EXPECT_TRUE(Inside(g.confirmPanel, table));
    EXPECT_GT(g.confirmPanel.height, 0);

    // Runs over all four seats, not just the occupied ones, so with two players seats 2 and 3 must
    // be marked invisible.
    for (int i = 0; i < 4; ++i) {
        std::string trace = "seat ";
        trace += std::to_string(i);
        SCOPED_TRACE(trace);
        const SeatGeometry& seat = g.seats[static_cast<size_t>(i)];
        // A mismatch leaves CheckLayout at once, without testing the later seats; the caller's
        // loop still goes on to its next case.
        ASSERT_EQ(seat.visible, i < players);
        if (!seat.visible)
            continue;
        const std::vector<std::pair<const char*, Rect>> parts = {{"hand", seat.hand},
                                                                 {"first goal", seat.firstGoal},
                                                                 {"second goal", seat.secondGoal},
                                                                 {"skip card", seat.skipCard}};
        EXPECT_TRUE(Inside(seat.seat, table)) << Describe(seat.seat);
        for (const auto& [name, part] : parts) {
            SCOPED_TRACE(name);
            EXPECT_GT(part.width, 0);
            EXPECT_TRUE(Inside(part, seat.seat)) << Describe(part) << " in " << Describe(seat.seat);
            for (const auto& [other, otherPart] : parts) {
                if (std::string_view(other) != name) {
                    EXPECT_FALSE(Overlaps(part, otherPart)) << other;
                }
            }
            for (const auto& [pileName, pile] : piles)
                EXPECT_FALSE(Overlaps(part, pile)) << pileName;
        }
        EXPECT_FALSE(Overlaps(seat.hand, g.confirmPanel));
        for (const Vector2 anchor : {seat.nameLabel, seat.phaseLabel, seat.completedMark}) {
            EXPECT_TRUE(seat.seat.Contains(anchor));
            EXPECT_FALSE(seat.hand.Contains(anchor));
        }
        EXPECT_GT(seat.labelSize, 0);
        // The name's and the phase's boxes lie side by side in the seat, apart from each other
        // and from the completed mark, and hold about five letters at least.
        EXPECT_LE(seat.nameLabel.x + seat.nameWidth / 2, seat.phaseLabel.x - seat.phaseWidth / 2);
        EXPECT_GE(seat.nameLabel.x - seat.nameWidth / 2, seat.seat.xMin());
        // Label positions are the middles of their boxes, hence the half widths. The mark needs a
        // further gap of half a label size: with size 10, a phase box ending at x 50 needs the
        // mark at 55 or beyond.
        EXPECT_LE(seat.phaseLabel.x + seat.phaseWidth / 2 + seat.labelSize / 2,
                  seat.completedMark.x);
        EXPECT_GE(seat.nameWidth, seat.labelSize * 4);
        EXPECT_GE(seat.phaseWidth, seat.labelSize * 3.5f);

        // Rows are as high as their cards, and a goal row shows a run of ten with at least a
        // third of each covered card visible.
        EXPECT_FLOAT_EQ(seat.hand.height, seat.handCardHeight);
        for (const Rect& goal : {seat.firstGoal, seat.secondGoal}) {
            EXPECT_FLOAT_EQ(goal.height, seat.goalCardHeight);
            const float card = goal.height * CARD_ASPECT;
            // Nine covered cards show 0.34 of their width and the last one all of it, which makes
            // 1 + 9 * 0.34 = 4.06 card widths. CARD_ASPECT is width over height, so it turns the
            // row's height into a card's width.
            EXPECT_GE(goal.width, card * (1 + 9 * 0.34f)) << Describe(goal);
        }
        // A hand of eleven cards keeps a fifth of each visible.
        EXPECT_GE(seat.hand.width, seat.handCardHeight * CARD_ASPECT * (1 + 10 * 0.2f));

        if (i != 0) {
            EXPECT_GT(g.seats[0].handCardHeight, seat.handCardHeight);
            EXPECT_GE(g.seats[0].goalCardHeight, seat.goalCardHeight);
        }
        // Visits each pair in both orders, because the hand checks aren't symmetric: seat 0's hand
        // against seat 1's goals is a different test from seat 1's hand against seat 0's goals.
        for (int j = 0; j < players; ++j) {
            if (j == i)
                continue;
            const SeatGeometry& other = g.seats[static_cast<size_t>(j)];
            EXPECT_FALSE(Overlaps(seat.seat, other.seat)) << "seat " << j;
            EXPECT_FALSE(Overlaps(seat.hand, other.firstGoal)) << "seat " << j;
            EXPECT_FALSE(Overlaps(seat.hand, other.secondGoal)) << "seat " << j;
        }
    }
}

TEST(TableGeometryLayout, KeepsEveryPieceApartOnCommonScreens) {
    // Only the ratio reaches the layout, so 1280 x 720 and 1920 x 1080 give the same view. 1000 x
    // 1000 and 999 x 1000 lie on either side of the switch to portrait, as a square counts as
    // landscape.
    const std::vector<Vector2> screens = {{1280, 720},  {720, 1280}, {1920, 1080}, {1080, 2400},
                                          {1024, 768},  {768, 1024}, {2560, 1080}, {1080, 2520},
                                          {1000, 1000}, {999, 1000}, {2400, 1080}, {800, 1280}};
    for (const Vector2 screen : screens) {
        for (int players = 2; players <= 4; ++players) {
            SCOPED_TRACE(std::to_string(players) + " players on " +
                         std::to_string(static_cast<int>(screen.x)) + "x" +
                         std::to_string(static_cast<int>(screen.y)));
            CheckLayout(players, TableViewSize(screen.x / screen.y));
        }
    }
}

TEST(TableGeometryLayout, KeepsEveryPieceApartFrom9By21To21By9) {
    const float lowest = 9.0f / 21.0f;
    const float highest = 21.0f / 9.0f;
    const int steps = 48;
    // Both ends are included, which makes 49 aspects. Halfway, at step 24, the power is the square
    // root of 49 / 9, or 7 / 3, and 3 / 7 times that gives the square view. The cast to float
    // matters: an integer division would yield 0 up to the last step.
    for (int step = 0; step <= steps; ++step) {
        // Logarithmic steps treat portrait and landscape alike.
        const float aspect = lowest * std::pow(highest / lowest, static_cast<float>(step) / steps);
        for (int players = 2; players <= 4; ++players) {
            SCOPED_TRACE(std::to_string(players) + " players at aspect " + std::to_string(aspect));
            CheckLayout(players, TableViewSize(aspect));
            // The layout depends on the view's shape, not on its units.
            CheckLayout(players, TableViewSize(aspect) * 0.01f);
        }
    }
}

TEST(TableGeometryLayout, PutsTheSeatsWhereThePlayersSit) {
    struct Case {
        int players;
        Vector2 screen;
        // Seats from left to right along the top, and those at the sides.
        std::vector<int> acrossTop;
        // -1 stands for no side seat. rightSeat is read only when leftSeat is set, so a case fills
        // in both or neither.
        int leftSeat;
        int rightSeat;
    };
    const std::vector<Case> cases = {
        {2, {1280, 720}, {1}, -1, -1},    {3, {1280, 720}, {1, 2}, -1, -1},
        {4, {1280, 720}, {2}, 1, 3},      {2, {720, 1280}, {1}, -1, -1},
        {3, {720, 1280}, {1, 2}, -1, -1}, {4, {720, 1280}, {1, 2, 3}, -1, -1},
        {4, {2560, 1080}, {2}, 1, 3},     {4, {1080, 2520}, {1, 2, 3}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.players) + " players, " +
                     std::to_string(static_cast<int>(c.screen.x)));
        const TableGeometry g =
            ComputeTableGeometry(c.players, TableViewSize(c.screen.x / c.screen.y));
        EXPECT_EQ(g.landscape, c.screen.x >= c.screen.y);
        const Rect& local = g.seats[0].seat;
        // The local seat lies below the piles, centred; the piles lie below every top seat.
        EXPECT_LE(local.yMax(), g.confirmPanel.yMin() + 1e-3f);
        EXPECT_LE(g.confirmPanel.yMax(), g.stock.yMin());
        EXPECT_NEAR(local.center().x, 0, 1e-3f);
        // Stock and discard are centred as a pair, from the stock's left edge to the discard's
        // right edge; the served skips don't count towards the middle.
        EXPECT_NEAR((g.stock.xMin() + g.discard.xMax()) / 2, 0, 1e-3f);
        for (size_t k = 0; k < c.acrossTop.size(); ++k) {
            const Rect& seat = g.seats[static_cast<size_t>(c.acrossTop[k])].seat;
            EXPECT_GE(seat.yMin(), g.discard.yMax()) << "seat " << c.acrossTop[k];
            if (k > 0) {
                const Rect& before = g.seats[static_cast<size_t>(c.acrossTop[k - 1])].seat;
                EXPECT_LT(before.xMax(), seat.xMin()) << "seat " << c.acrossTop[k];
                EXPECT_FLOAT_EQ(before.yMax(), seat.yMax());
            }
        }
        if (c.leftSeat >= 0) {
            EXPECT_LT(g.seats[static_cast<size_t>(c.leftSeat)].seat.xMax(), g.stock.xMin());
            EXPECT_GT(g.seats[static_cast<size_t>(c.rightSeat)].seat.xMin(), g.servedSkips.xMax());
        }
    }
}

TEST(TableGeometryLayout, TheLocalHandReadsOnDesktopAndPhone) {
    struct Case {
        Vector2 screen;
        float minimumPixels;
    };
    for (const Case& c : {Case{{1280, 720}, 90}, Case{{720, 1280}, 70}}) {
        for (int players = 2; players <= 4; ++players) {
            const Vector2 view = TableViewSize(c.screen.x / c.screen.y);
            const TableGeometry g = ComputeTableGeometry(players, view);
            // The card's share of the view height times the screen height gives pixels: a card an
            // eighth of the view high measures 90 pixels on a screen 720 high.
            const float pixels = g.seats[0].handCardHeight / view.y * c.screen.y;
            EXPECT_GE(pixels, c.minimumPixels) << players << " players, " << c.screen.x;
        }
    }
}

TEST(TableGeometryTopBar, ScalesLikeTheReferenceCanvas) {
    struct Case {
        Vector2 screen;
        // The bar's share of the screen height: TOP_BAR_HEIGHT reference units at the
        // canvas's scale, the geometric mean of the width and height ratios.
        float share;
    };
    // For 1280 x 1280 the ratios are 1 and 16 / 9 with a geometric mean of 4 / 3, so the bar takes
    // 85.3 of 1280 pixels, a share of 0.067. At 1920 x 1080 the scale of 1.5 cancels against the
    // taller screen.
    const std::vector<Case> cases = {
        {{1280, 720}, 64.0f / 720},
        {{1920, 1080}, 64.0f / 720},
        {{720, 1280}, 64.0f / 1280},
        {{1280, 1280}, 64.0f * std::sqrt(1280.0f * 1280 / (1280 * 720)) / 1280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
        for (const float zoom : {1.0f, 0.25f}) {
            const Vector2 view = TableViewSize(c.screen.x / c.screen.y) * zoom;
            EXPECT_NEAR(vorra::table::TopBarWorldHeight(view) / view.y, c.share, 1e-5f);
            EXPECT_NEAR(ComputeTableGeometry(4, view).topBar / view.y, c.share, 1e-5f);
        }
    }
}

// The shorter side is fixed and the longer one follows from the aspect: 16 / 9 fixes the height, 9
// / 16 the width, and a square has both sides at the fixed length.
TEST(TableGeometryView, KeepsTheShorterSideAndTheAspect) {
    for (const float aspect : {21.0f / 9, 16.0f / 9, 1.0f, 9.0f / 16, 9.0f / 21}) {
        const Vector2 view = TableViewSize(aspect);
        EXPECT_NEAR(view.x / view.y, aspect, 1e-5f);
        EXPECT_FLOAT_EQ(std::min(view.x, view.y), vorra::table::TABLE_VIEW_SHORT_SIDE);
    }
}

}  // namespace
