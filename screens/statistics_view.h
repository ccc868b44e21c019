#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace vorra::engine {
class Text;
}
class SceneLoader;

// The statistics screen's view: when it starts it shows the games started, won and lost as
// counted on this device; the world rank stays as the layout gives it until it is known.
class StatisticsView final : public vorra::engine::Component {
  public:
    vorra::engine::Ref<vorra::engine::Text> gamesStarted;
    vorra::engine::Ref<vorra::engine::Text> gamesWon;
    vorra::engine::Ref<vorra::engine::Text> gamesLost;
    vorra::engine::Ref<vorra::engine::Text> worldRank;
    vorra::engine::Ref<SceneLoader> sceneLoader;

    void Start() override;
};
