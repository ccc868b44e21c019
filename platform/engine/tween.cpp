/*
 * Runs value animations as coroutines that share one loop. Each public function supplies a
 * lifetime, a getter and a setter; the loop reads the start value once, then each frame turns
 * elapsed time into an eased fraction, blends and writes the result. The setters hold plain
 * references to their targets, so the lifetime has to be checked after every wait and before the
 * next write.
 */
#include "platform/engine/tween.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace vorra::engine {
namespace {

double Now(TweenTime time) {
    const TimeState& state = Engine::Current().time();
    return time == TweenTime::Scaled ? state.time : state.unscaledTime;
}

Vector3 Mix(Vector3 a, Vector3 b, float f) {
    return Vector3::Lerp(a, b, f);
}
Color Mix(Color a, Color b, float f) {
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
            a.a + (b.a - a.a) * f};
}
float Mix(float a, float b, float f) {
    return a + (b - a) * f;
}

// The one loop behind every tween: `get` reads the value where it starts, `set` writes it each
// frame; `alive` is the target's lifetime, checked after every wait.
template <class Value, class Get, class Set>
Routine Animate(std::shared_ptr<Lifetime> alive, Value to, float seconds, Ease ease, TweenTime time,
                Get get, Set set) {
    // Lives in the coroutine's frame, so it is released on either way out and also when the frame
    // is destroyed during a wait.
    const HighFrameRateRequest highRate;
    // Read once: whatever else writes the value during the tween is overwritten by the next step.
    const Value from = get();
    const double start = Now(time);
    while (true) {
        const double elapsed = Now(time) - start;
        // Written as a negation so that NaN is caught along with zero and negative durations.
        // These skip the division below and set the end value without waiting a frame.
        if (!(seconds > 0) || elapsed >= static_cast<double>(seconds)) {
            break;
        }
        set(Mix(from, to, Evaluate(ease, static_cast<float>(elapsed / seconds))));
        co_await NextFrame();
        // The target may have been destroyed during the wait, and `set` would then write through a
        // dangling reference. The shared pointer keeps the flag itself readable.
        if (!alive->alive) {
            co_return;
        }
    }
    set(to);
}

}  // namespace

// Input is clamped to 0..1, but the result can leave that range with OutBack. The Out shapes are
// the In shapes mirrored through `u`: OutCubic at 0.5 gives 1 - 0.125 = 0.875.
float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1 - t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - u * u;
        case Ease::InOutQuad:
            // Both halves meet at 0.5; a quarter of the way gives 0.125, three quarters 0.875.
            return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - u * u * u;
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
        case Ease::OutBack: {
            constexpr float overshoot = 1.70158f;
            const float v = t - 1;
            // `v` runs from -1 to 0. At t = 0.5 this is already about 1.09, and it peaks near 1.1
            // before falling back to 1.
            return 1 + (overshoot + 1) * v * v * v + overshoot * v * v;
        }
        case Ease::InOutSine:
            return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t);
    }
    return t;
}

// Each step converts the world point through the parent's current placement, so the object follows
// its world path even if the parent moves. TweenLocalPosition moves along with the parent instead.
Routine TweenPosition(Transform& transform, Vector3 to, float seconds, Ease ease, TweenTime time) {
    return Animate(
        transform.lifetime(), to, seconds, ease, time,
        [&transform] { return transform.position(); },
        [&transform](Vector3 v) { transform.SetPosition(v); });
}

Routine TweenLocalPosition(Transform& transform, Vector3 to, float seconds, Ease ease,
                           TweenTime time) {
    return Animate(
        transform.lifetime(), to, seconds, ease, time,
        [&transform] { return transform.localPosition(); },
        [&transform](Vector3 v) { transform.SetLocalPosition(v); });
}

Routine TweenScale(Transform& transform, Vector3 to, float seconds, Ease ease, TweenTime time) {
    return Animate(
        transform.lifetime(), to, seconds, ease, time,
        [&transform] { return transform.localScale(); },
        [&transform](Vector3 v) { transform.SetLocalScale(v); });
}

// Writes only the alpha channel, so it can run beside code that changes the other channels;
// TweenColor writes all four.
Routine TweenAlpha(SpriteRenderer& renderer, float to, float seconds, Ease ease, TweenTime time) {
    return Animate(
        renderer.lifetime(), to, seconds, ease, time, [&renderer] { return renderer.color.a; },
        [&renderer](float a) { renderer.color.a = a; });
}

Routine TweenAlpha(Text& text, float to, float seconds, Ease ease, TweenTime time) {
    return Animate(
        text.lifetime(), to, seconds, ease, time, [&text] { return text.color.a; },
        [&text](float a) { text.color.a = a; });
}

Routine TweenColor(SpriteRenderer& renderer, Color to, float seconds, Ease ease, TweenTime time) {
    return Animate(
        renderer.lifetime(), to, seconds, ease, time, [&renderer] { return renderer.color; },
        [&renderer](Color c) { renderer.color = c; });
}

Routine TweenColor(Text& text, Color to, float seconds, Ease ease, TweenTime time) {
    return Animate(
        text.lifetime(), to, seconds, ease, time, [&text] { return text.color; },
        [&text](Color c) { text.color = c; });
}

// Blending from 0 to 1 passes the eased fraction through unchanged, so OutBack hands the callback
// values above 1.
Routine TweenValue(std::function<void(float)> apply, float seconds, Ease ease, TweenTime time) {
    // The fraction itself is the value; nothing to outlive but the callback, owned here.
    return Animate(
        std::make_shared<Lifetime>(), 1.0f, seconds, ease, time, [] { return 0.0f; },
        [apply = std::move(apply)](float f) {
            // Calling an empty std::function would throw; with none given, the tween just lets the
            // time pass.
            if (apply) {
                apply(f);
            }
        });
}

}  // namespace vorra::engine
