/*
 * Moves card objects to their places, one coroutine per card. TranslateTransform works out the
 * scale and skips a card already in place; AnimateTransform ends any earlier flight of the card,
 * claims the high frame rate and the card's drag lock, and starts Fly, which interpolates frame by
 * frame and finishes exactly on target. CardFlight::Release gives the claims back, called from
 * Fly, its guard, SetCards or a later flight. The registry lets layouts that share it see each
 * other's flights, while flights_ lists those this layout started.
 */
#include "table/cards/base_layout2.h"

#include <algorithm>

#include "lib/engine/float_extensions.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/sprite_renderer.h"
#include "screens/shell/app_settings_controller.h"
#include "table/cards/card_controller2.h"
#include "table/cards/frame_rate_manager.h"

using kiv::engine::FloatExtensions;
using vorra::engine::GameObject;
using vorra::engine::Ref;
using vorra::engine::Routine;
using vorra::engine::RoutineHandle;
using vorra::engine::SpriteRenderer;
using vorra::engine::Transform;
using vorra::engine::Vector3;

// One running animation's holdings: a high-rate request and the card's dragging, both given
// back exactly once, whether it ends, is stopped, or another animation takes the card over.
struct CardFlight {
    // Serves as the lookup key in the registry; Release does not dereference it, so the transform
    // may already be gone.
    const Transform* key = nullptr;
    // Where the flight is registered; held, so that a flight released as its layout goes still
    // finds it.
    std::shared_ptr<FlightRegistry> registry;
    Ref<FrameRateManager> manager;
    Ref<CardController2> card;
    RoutineHandle routine;
    // Makes Fly leave at its next resumption without touching the card, in addition to stopping
    // its routine.
    bool superseded = false;
    bool released = false;

    void Release();
};

namespace {

// Gives the flight's holdings back when the routine's frame ends, however it ends.
class FlightGuard {
  public:
    explicit FlightGuard(std::shared_ptr<BaseLayout2::Flight> flight)
        : flight_(std::move(flight)) {}
    FlightGuard(const FlightGuard&) = delete;
    FlightGuard& operator=(const FlightGuard&) = delete;
    ~FlightGuard() { flight_->Release(); }

  private:
    std::shared_ptr<BaseLayout2::Flight> flight_;
};

// Depth is left out: in flight z sits FLIGHT_Z_OFFSET away from the target's, so comparing it
// would keep a card from ever arriving early.
bool AtTarget(const Transform& transform, Vector3 pos, Vector3 scale) {
    const Vector3 position = transform.position();
    const Vector3 local = transform.localScale();
    const float p = BaseLayout2::POSITION_PRECISION;
    const float s = BaseLayout2::SCALE_PRECISION;
    return FloatExtensions::EqualsWithPrecision(position.x, pos.x, p) &&
           FloatExtensions::EqualsWithPrecision(position.y, pos.y, p) &&
           FloatExtensions::EqualsWithPrecision(local.x, scale.x, s) &&
           FloatExtensions::EqualsWithPrecision(local.y, scale.y, s) &&
           FloatExtensions::EqualsWithPrecision(local.z, scale.z, s);
}

}  // namespace

void CardFlight::Release() {
    if (released) {
        return;
    }
    released = true;
    if (registry != nullptr) {
        registry->Forget(key, this);
    }
    if (CardController2* held = card.get()) {
        held->ReleaseDrag();
    }
    // The manager that took the request, if it still runs (not during a teardown).
    if (FrameRateManager* rate = FrameRateManager::instance; rate != nullptr && manager == rate) {
        rate->RequestLowFrameRate();
    }
}

// The routines end with the component and give their holdings back then.
BaseLayout2::~BaseLayout2() = default;

void BaseLayout2::Start() {
    LayoutChildren(false);
}

void BaseLayout2::SetCards(const std::vector<CardController2*>& cards) {
    for (const auto& flight : flights_) {
        flight->routine.Stop();
        // Called even after the stop: if stopping already ran the guard, this second call does
        // nothing.
        flight->Release();
    }
    flights_.clear();
    Transform& self = transform();
    while (self.childCount() > 0) {
        self.GetChild(self.childCount() - 1)->SetParent(nullptr, true);
    }
    for (CardController2* card : cards) {
        if (card != nullptr) {
            card->transform().SetParent(&self, true);
        }
    }
}

SpriteRenderer* BaseLayout2::SizingSprite(const Transform& card) {
    if (auto* own = card.gameObject().GetComponent<SpriteRenderer>()) {
        return own;
    }
    return card.gameObject().GetComponentInChildren<SpriteRenderer>(true);
}

float BaseLayout2::ScaledWidth(const SpriteRenderer& sprite, float height) {
    const Vector3 size = sprite.bounds().size();
    // For bounds 2 wide and 4 high, a height of 3 gives 3 / 4 * 2 = 1.5; flat bounds give 0
    // instead of a division by zero.
    return size.y > 0 ? height / size.y * size.x : 0;
}

void BaseLayout2::TranslateTransform(Transform& transform, Vector3 pos, float maxWidth,
                                     float maxHight, bool animate) {
    const SpriteRenderer* renderer = SizingSprite(transform);
    if (renderer == nullptr || !renderer->sprite || renderer->sprite->size.x <= 0 ||
        renderer->sprite->size.y <= 0) {
        return;
    }
    // The tighter side decides, so the card fits whole: a 2 x 3 sprite in a 4 x 3 area gets min(2,
    // 1) = 1.
    const float s =
        std::min(maxWidth / renderer->sprite->size.x, maxHight / renderer->sprite->size.y);
    const Vector3 position = transform.position();
    if (FloatExtensions::EqualsWithPrecision(position.x, pos.x, POSITION_PRECISION) &&
        FloatExtensions::EqualsWithPrecision(position.y, pos.y, POSITION_PRECISION) &&
        FloatExtensions::EqualsWithPrecision(position.z, pos.z, DEPTH_PRECISION) &&
        FloatExtensions::EqualsWithPrecision(transform.localScale().x, s, SCALE_PRECISION)) {
        return;
    }
    // A duration of 0 makes Fly place the card on its first pass; a negative game speed is treated
    // the same way.
    AnimateTransform(transform, pos, {s, s, 1},
                     animate ? std::max(0.0f, AppSettingsController::GameSpeed()) : 0.0f);
}

RoutineHandle BaseLayout2::AnimateTransform(Transform& transform, Vector3 pos, Vector3 scale,
                                            float animDuration) {
    // Finished flights stay listed until the next animation starts, which is why RunningAnimations
    // counts by the released flag.
    std::erase_if(flights_, [](const std::shared_ptr<Flight>& flight) { return flight->released; });
    auto flight = std::make_shared<Flight>();
    flight->key = &transform;
    if (!flightRegistry) {
        flightRegistry = std::make_shared<FlightRegistry>();
    }
    FlightRegistry& flights = *flightRegistry;
    flight->registry = flightRegistry;
    // The local shared_ptr keeps the old flight alive while Release takes it out of the registry.
    // This must precede Set, or the old flight could no longer be found under this key.
    if (const std::shared_ptr<Flight> previous = flights.Find(&transform)) {
        // The card's previous animation gives up: this one carries it on from where it is.
        previous->superseded = true;
        previous->routine.Stop();
        previous->Release();
    }
    flights.Set(&transform, flight);
    if (FrameRateManager* rate = FrameRateManager::instance) {
        flight->manager = rate;
        rate->RequestHighFrameRate();
    }
    if (auto* card = transform.gameObject().GetComponent<CardController2>()) {
        flight->card = card;
        card->HoldDrag();
    }
    flights_.push_back(flight);
    flight->routine = StartCoroutine(Fly(transform, pos, scale, animDuration, flight));
    return flight->routine;
}

Routine BaseLayout2::Fly(Transform& transform, Vector3 pos, Vector3 scale, float animDuration,
                         std::shared_ptr<Flight> flight) {
    const FlightGuard guard(flight);
    // Watches the object across frames: transform is a plain reference and would dangle once the
    // card is destroyed.
    const Ref<GameObject> object(transform.gameObject());
    const double startTime = engine().time().time;
    const Vector3 startScale = transform.localScale();
    const Vector3 startPosition = transform.position();
    for (;;) {
        if (!object || flight->superseded) {
            co_return;
        }
        const float t = static_cast<float>(engine().time().time - startTime);
        // Tested before the division, so a duration of 0 never reaches it.
        if (t >= animDuration || AtTarget(transform, pos, scale)) {
            break;
        }
        // At 0.1 s of 0.4 s, f is 0.25 and a card going from x = 0 to 8 is at 2; z is not
        // interpolated but goes straight to pos.z - 200.
        const float f = t / animDuration;
        transform.SetLocalScale(Vector3::Lerp(startScale, scale, f));
        Vector3 position = Vector3::Lerp(startPosition, pos, f);
        position.z = pos.z - FLIGHT_Z_OFFSET;
        transform.SetPosition(position);
        co_await vorra::engine::NextFrame{};
    }
    // Exact values replace the last interpolated ones, and z returns from the flight depth to the
    // resting slot.
    transform.SetLocalScale(scale);
    transform.SetPosition(pos);
    flight->Release();
}

int BaseLayout2::RunningAnimations() const {
    return static_cast<int>(
        std::count_if(flights_.begin(), flights_.end(),
                      [](const std::shared_ptr<Flight>& flight) { return !flight->released; }));
}
