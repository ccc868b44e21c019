#include "screens/dialogs/transform_scaler.h"

#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace kiv::engine {

using ::vorra::engine::Vector3;

void TransformScaler::Maximize() {
    ScaleTo({1, 1, transform().localScale().z}, maximizeDuation);
}

void TransformScaler::Minimize() {
    ScaleTo({0, 0, transform().localScale().z}, minimizeDuation);
}

void TransformScaler::ScaleTo(Vector3 scale, float duration) {
    StopAllCoroutines();
    // Scaling to the scale it has would show no change, frame after frame; it stops here.
    if (transform().localScale() == scale) {
        return;
    }
    scaling_ = StartCoroutine(Scale(scale, duration));
}

void TransformScaler::Update() {
    if (!_state) {
        _state.emplace(
            maximize, [this] { Maximize(); }, [this] { Minimize(); });
    }
    _state->SetState(maximize);
}

::vorra::engine::Routine TransformScaler::Scale(Vector3 target, float duration) {
    ::vorra::engine::Transform& own = transform();
    const double start = engine().time().time;
    const Vector3 from = own.localScale();
    if (!(duration > 0)) {
        own.SetLocalScale(target);
        co_return;
    }
    // The panel moves, so the main loop keeps its high rate until it is done.
    const ::vorra::engine::HighFrameRateRequest highRate;
    while (engine().time().time < start + static_cast<double>(duration)) {
        const auto fraction = static_cast<float>((engine().time().time - start) / duration);
        own.SetLocalScale(Vector3::Lerp(from, target, fraction));
        co_await ::vorra::engine::NextFrame();
    }
    own.SetLocalScale(target);
}

}  // namespace kiv::engine
