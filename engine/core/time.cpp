#include "engine/core/time.h"

#include "engine/core/engine.h"

namespace engine {

namespace {
TimeState& T() {
    return Engine::Get().timeState();
}
}  // namespace

double Time::time() {
    return T().time;
}
float Time::deltaTime() {
    // Fixed steps run only while game time moves, so inside one the step is the whole answer.
    return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime;
}
float Time::unscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return T().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    if (seconds > 0.f) T().fixedDeltaTime = seconds;
}
float Time::timeScale() {
    return T().timeScale;
}
void Time::SetTimeScale(float scale) {
    T().timeScale = scale < 0.f ? 0.f : scale;
}
std::uint64_t Time::frameCount() {
    return T().frameCount;
}
double Time::realtimeSinceStartup() {
    return T().realtime;
}

}  // namespace engine
