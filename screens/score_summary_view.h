#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math/vector.h"
#include "platform/engine/object.h"

namespace vorra::engine {
class GameObject;
class Transform;
class UIBuilder;
}  // namespace vorra::engine
class GameScoreController;

namespace vorra::screens {

// Places the shown player panels on its object's rectangle: side by side when the board is
// wider than high, otherwise one above the other for two players and two to a row for more
// (an odd last one centred), each no larger than
// maxPanelSize and with room above for the panel's ribbon. It works before the frame's layout
// from the board's size of the last one, so a turned window is laid out in the next frame.
class ScoreBoardLayout final : public vorra::engine::Component {
  public:
    std::vector<vorra::engine::Ref<vorra::engine::GameObject>> panels;
    float gap = 16;
    float headroom = 14;
    vorra::engine::Vector2 maxPanelSize{420, 560};

    void Update() override;
};

// Builds the summary below the screen's title: the headline naming the winner ("Headline"), the
// board with the four player panels ("Player0" to "Player3", each with its template row) and
// the screen's GameScoreController on the board, wired to all of them. The texts a script reads
// carry their seat in their names: "Name1", "Points1", "Phases1", "Rank1", "Ribbon1", and the
// rows ("Round", with "Number" and "Score") sit in "Scores1". The caller adds the buttons.
GameScoreController& BuildScoreBoard(vorra::engine::UIBuilder& ui, vorra::engine::Transform& area);

}  // namespace vorra::screens
