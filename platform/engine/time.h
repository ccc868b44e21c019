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
