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
    Engine::Current().time().timeScale = scale < 0 ? 0 : scale;
}
int Time::frameCount() {
    return Engine::Current().time().frameCount;
}

}  // namespace vorra::engine
