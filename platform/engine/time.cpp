/*
 * Gives static access to the clock values of the current engine. The float versions lose precision
 * as the time grows, while timeAsDouble keeps it. A high frame rate request adds one to a counter
 * in the engine's time and takes it back when the request object is destroyed.
 */
#include "platform/engine/time.h"

#include "platform/engine/engine.h"

namespace vorra::engine {

float Time::time() {
    return static_cast<float>(Engine::Current().time().time);
}
double Time::timeAsDouble() {
    return Engine::Current().time().time;
}
float Time::unscaledTime() {
    return static_cast<float>(Engine::Current().time().unscaledTime);
}
float Time::deltaTime() {
    return Engine::Current().time().deltaTime;
}
float Time::unscaledDeltaTime() {
    return Engine::Current().time().unscaledDeltaTime;
}
float Time::timeScale() {
    return Engine::Current().time().timeScale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale is stored as 0.
    Engine::Current().time().timeScale = scale < 0 ? 0 : scale;
}
int Time::frameCount() {
    return Engine::Current().time().frameCount;
}

}  // namespace vorra::engine

namespace vorra::engine {

HighFrameRateRequest::HighFrameRateRequest() : time_(&Engine::Current().time()) {
    ++time_->highFrameRateRequests;
}

HighFrameRateRequest::~HighFrameRateRequest() {
    // A request that outlives its engine (held by something torn down after it) has nothing
    // left to release.
    Engine* engine = Engine::CurrentOrNull();
    // `time_` may dangle here, so its address is compared with the live engine's before it is read
    // through.
    if (engine != nullptr && &engine->time() == time_ && time_->highFrameRateRequests > 0) {
        --time_->highFrameRateRequests;
    }
}

}  // namespace vorra::engine
