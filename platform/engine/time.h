#pragma once

namespace vorra::engine {

// The engine's clocks for the current frame. Game time and the frame delta are scaled by
// timeScale; the unscaled values follow the real (or virtual) clock. A long pause between
// frames counts as at most maximumDeltaTime, so a lag never turns into a jump in game time.
struct TimeState {
    double time = 0;
    double unscaledTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    int targetFrameRate = 60;
    // While any engine-side animation (a tween, a particle burst) runs, the main loop runs at
    // least at highFrameRate. Hold a HighFrameRateRequest rather than counting by hand.
    int highFrameRateRequests = 0;
    int highFrameRate = 60;
};

// Holds the main loop at the high frame rate of the current engine for as long as it lives.
class HighFrameRateRequest {
  public:
    HighFrameRateRequest();
    ~HighFrameRateRequest();
    HighFrameRateRequest(const HighFrameRateRequest&) = delete;
    HighFrameRateRequest& operator=(const HighFrameRateRequest&) = delete;

  private:
    TimeState* time_;
};

// Static access to the time of the current engine, in the engine's own terms.
class Time {
  public:
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int frameCount();
};

}  // namespace vorra::engine
