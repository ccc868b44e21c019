#pragma once

#include <array>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "table/look/table_geometry.h"

namespace vorra::engine {
class Camera;
class GameObject;
}  // namespace vorra::engine

class BaseLayout2;

namespace vorra::table {

// The pieces of one seat that follow the geometry.
struct SeatParts {
    vorra::engine::GameObject* seat = nullptr;
    vorra::engine::GameObject* hand = nullptr;
    std::array<vorra::engine::GameObject*, 2> goals{};
    vorra::engine::GameObject* skip = nullptr;
    vorra::engine::GameObject* phaseLabel = nullptr;
    vorra::engine::GameObject* nameLabel = nullptr;
    vorra::engine::GameObject* completed = nullptr;
    std::vector<BaseLayout2*> layouts;
};

// Keeps the table fitted to the window: places every seat, pile, label and collider on the
// rectangles of the table geometry, and when the window's shape changes computes the geometry
// anew, moves everything and lays every card row and stack out again without animation.
class TableFitter final : public vorra::engine::Component {
  public:
    vorra::engine::Camera* camera = nullptr;
    int players = 4;
    vorra::engine::GameObject* felt = nullptr;
    vorra::engine::GameObject* stock = nullptr;
    vorra::engine::GameObject* discard = nullptr;
    vorra::engine::GameObject* servedSkips = nullptr;
    vorra::engine::GameObject* highlighter = nullptr;
    vorra::engine::GameObject* confirmPanel = nullptr;
    vorra::engine::GameObject* jokerButton = nullptr;
    std::array<SeatParts, 4> seats{};
    std::vector<BaseLayout2*> layouts;
    // The line of the computer's moves: in the top bar for a landscape window, on the table
    // between the seats and the piles for a portrait one.
    vorra::engine::GameObject* moveLineBar = nullptr;
    vorra::engine::GameObject* moveLineTable = nullptr;

    // Places everything on `geometry` (without laying the cards out).
    void Apply(const TableGeometry& geometry);
    // Recomputes the geometry for the camera's current view, applies it and lays every card
    // row and stack out at once.
    void Refit();
    const TableGeometry& Geometry() const { return geometry_; }

    void Update() override;

  private:
    void PlaceMoveLine(const TableGeometry& geometry);

    TableGeometry geometry_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
};

}  // namespace vorra::table
