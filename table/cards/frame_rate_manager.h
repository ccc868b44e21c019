#pragma once

#include "platform/engine/component.h"

namespace vorra::engine {
class Engine;
}

// Arbiter of the engine's target frame rate for the table: low while nothing moves, to save
// power, and high while any card animation runs. Every animation holds one counted request
// from its start until it ends or is stopped. It sets only the engine's base target; the
// engine's own HighFrameRateRequest (tweens, particles) lifts the loop to the high rate on top
// of it, so the two never undo each other.
class FrameRateManager : public vorra::engine::Component {
  public:
    static constexpr int HIGH_FRAME_RATE = 60;

    static FrameRateManager* instance;

    // The idle target frame rate.
    int lowFrameRate = 30;
    // The running requests for the high rate.
    int highRateRequests = 0;

    ~FrameRateManager() override;
    void Awake() override;
    void OnDestroy() override;

    void RequestHighFrameRate();
    void RequestLowFrameRate();
    // Back to the low rate with no requests (the table calls this when it starts).
    void SetLowFrameRate();
    // The high rate without counting a request.
    void SetHighFrameRate();

  private:
    // Kept from Awake: the manager may be asked for the low rate while the scene is torn down.
    vorra::engine::Engine* engine_ = nullptr;
};
