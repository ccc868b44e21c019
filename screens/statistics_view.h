#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace vorra::engine {
class Text;
}
class GameServices;
class SceneLoader;
namespace vorra::services {
struct WebResponse;
}

// The statistics screen's component: when it starts it shows the games started, won and lost
// as counted on this device and asks the ranking service for the player's world rank, sending
// the client id and the games won. The rank text keeps what the layout gives it until a reply
// that is a rank (a plain number from 1) arrives, whatever its HTTP status. A network failure,
// an HTTP error status and a number below 1 are logged once and change nothing else. The
// request is a routine of this component, so leaving the screen ends it and cancels its
// transfer.
class StatisticsView final : public vorra::engine::Component {
  public:
    vorra::engine::Ref<vorra::engine::Text> gamesStarted;
    vorra::engine::Ref<vorra::engine::Text> gamesWon;
    vorra::engine::Ref<vorra::engine::Text> gamesLost;
    vorra::engine::Ref<vorra::engine::Text> worldRank;
    vorra::engine::Ref<SceneLoader> sceneLoader;
    // Where the rank is asked for, and through which services; no request is made without them.
    std::string rankingsServiceUrl;
    GameServices* services = nullptr;

    void Start() override;
    // Asks for the rank once more (the retry button). A request still running is cancelled
    // first, silently, so there is never more than one.
    void RequestPlayerRankings();
    // Rank requests started and not yet ended: 0 or 1.
    int runningRankRequests() const { return *running_; }

    // The reply as a rank: a 32-bit signed decimal integer, optionally signed, with white space
    // around it allowed; nothing for any other text.
    static std::optional<int32_t> ParseRank(std::string_view body);

  private:
    vorra::engine::Routine RankRequest();
    // Shows the rank a delivered reply carries; logs a failure, an error status or a number
    // below 1.
    void ShowRank(const vorra::services::WebResponse& response);

    // Shared with the running routines, whose frames may outlive this component.
    std::shared_ptr<int> running_ = std::make_shared<int>(0);
    // The routine of the latest request; stopping it frees its frame, which cancels the transfer.
    vorra::engine::RoutineHandle rankRequest_;
};
