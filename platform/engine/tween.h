#pragma once

#include <functional>

#include "platform/engine/math/color.h"
#include "platform/engine/math/vector.h"
#include "platform/engine/routine.h"

namespace vorra::engine {

class SpriteRenderer;
class Text;
class Transform;

// The shape of a tween's progress over its time: f(0) = 0 and f(1) = 1; Back overshoots a
// little before it settles.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    OutBack,
    InOutSine
};
float Evaluate(Ease ease, float t);

// The clock a tween runs on: game time, which follows the time scale (and stands still at 0),
// or real time, for what must move while the game is paused.
enum class TweenTime { Scaled, Unscaled };

// Tweens are routines: start them with StartCoroutine on the component whose life they belong
// to. Each moves its value from where it is when it starts to `to` over `seconds`, sets `to`
// exactly when the time is up, and keeps the main loop at the high frame rate while it runs.
// Stopping the component's routines ends a tween where it is and lets the frame rate drop; a
// tween whose target is destroyed ends by itself.
Routine TweenPosition(Transform& transform, Vector3 to, float seconds, Ease ease = Ease::OutCubic,
                      TweenTime time = TweenTime::Scaled);
Routine TweenLocalPosition(Transform& transform, Vector3 to, float seconds,
                           Ease ease = Ease::OutCubic, TweenTime time = TweenTime::Scaled);
Routine TweenScale(Transform& transform, Vector3 to, float seconds, Ease ease = Ease::OutCubic,
                   TweenTime time = TweenTime::Scaled);
Routine TweenAlpha(SpriteRenderer& renderer, float to, float seconds, Ease ease = Ease::OutCubic,
                   TweenTime time = TweenTime::Scaled);
Routine TweenAlpha(Text& text, float to, float seconds, Ease ease = Ease::OutCubic,
                   TweenTime time = TweenTime::Scaled);
Routine TweenColor(SpriteRenderer& renderer, Color to, float seconds, Ease ease = Ease::OutCubic,
                   TweenTime time = TweenTime::Scaled);
Routine TweenColor(Text& text, Color to, float seconds, Ease ease = Ease::OutCubic,
                   TweenTime time = TweenTime::Scaled);
// Any other value: `apply` receives the eased fraction each frame, 1 at the end.
Routine TweenValue(std::function<void(float)> apply, float seconds, Ease ease = Ease::OutCubic,
                   TweenTime time = TweenTime::Scaled);

}  // namespace vorra::engine
