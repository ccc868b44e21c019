/*
 * Steps the engine frame by frame and turns requests for taps, drags and keys into gestures aimed
 * at points where a press would reach its object. Waiting goes through WaitFor, which tests a
 * condition and then runs one Frame, so the stop check and the observer get their turn between
 * tests. Find resolves a name to an active object, PressPoint turns that object into a pixel, and
 * the named Tap joins the two inside a wait. Trouble leaves as an exception: AutoplayStopped for a
 * requested stop, AutoplayFault for something that did not come about.
 */
#include "app/autoplay_hand.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/engine/camera.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/render_pass.h"
#include "platform/engine/screen_bounds.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/engine/widgets.h"

namespace vorra::app {

using engine::Collider2D;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// A hit on a child counts as a hit on the object, since the part that catches the press may sit
// deeper in its subtree.
bool IsWithin(const GameObject& candidate, const GameObject& object) {
    return &candidate == &object || candidate.transform().IsChildOf(object.transform());
}

// The first object named `name` in the subtree (depth first) under which `rest` leads to an
// active object.
GameObject* FindUnder(Transform& transform, std::string_view name, std::string_view rest) {
    GameObject& object = transform.gameObject();
    // Nothing below an inactive object can be active in the hierarchy, so the whole branch is
    // skipped.
    if (!object.activeInHierarchy()) {
        return nullptr;
    }
    if (object.name() == name) {
        // Only the first name of a path may sit anywhere; the rest is resolved from here. When it
        // leads nowhere, or to an inactive object, the search goes on, so a "Seat0" without an
        // active "FirstGoal" does not hide a later one that has it.
        Transform* target = rest.empty() ? &transform : transform.Find(rest);
        if (target != nullptr && target->gameObject().activeInHierarchy()) {
            return &target->gameObject();
        }
    }
    for (Transform* child : transform.children()) {
        if (GameObject* found = FindUnder(*child, name, rest)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

AutoplayHand::AutoplayHand(engine::Engine& engine, std::function<bool()> stopWhen)
    : engine_(engine), stopWhen_(std::move(stopWhen)), gestures_(engine) {}

void AutoplayHand::Frame() {
    // Asked before the engine runs, so no further frame passes once a stop is wanted. The gesture
    // methods below do not come through here: a stop asked for during a drag takes effect at the
    // next Frame.
    if (engine_.quitRequested() || (stopWhen_ && stopWhen_())) {
        throw AutoplayStopped{};
    }
    engine_.Run(1);
    Observe();
}

void AutoplayHand::WaitFor(const std::function<bool()>& done, const std::string& what,
                           double seconds) {
    const engine::Clock& clock = engine_.backend().clock();
    auto* headless = dynamic_cast<engine::HeadlessBackend*>(&engine_.backend());
    // Stays null unless quick waits are on and the backend is headless with a virtual clock; the
    // loop then takes plain frames.
    engine::VirtualClock* slow = quickWaits_ && headless != nullptr && headless->usesVirtualClock()
                                     ? &headless->virtualClock()
                                     : nullptr;
    const double until = clock.Now() + seconds;
    // Replies of other threads (the ads' events, web requests) come on the real clock, which a
    // virtual clock's frames can outrun: a wait also gives them a moment of real time.
    const auto realUntil = std::chrono::steady_clock::now() +
                           std::chrono::duration<double>(std::min(seconds, MIN_REAL_WAIT_SECONDS));
    while (!done()) {
        // Both clocks must have run out. A 30 s wait can use up its virtual time in 300 quick
        // frames of 0.1 s or fewer, yet goes on until 5 real seconds have passed; a 2 s wait asks
        // for only 2 real ones. The condition is tested first, so one that already holds costs no
        // frame and cannot time out.
        if (clock.Now() >= until && std::chrono::steady_clock::now() >= realUntil) {
            std::string message = what;
            message += " did not happen within ";
            message += std::to_string(static_cast<int>(seconds));
            message += " s";
            throw AutoplayFault(message);
        }
        if (slow != nullptr) {
            slow->Advance(QUICK_WAIT_FRAME_SECONDS);
        }
        Frame();
    }
}

GameObject* AutoplayHand::Find(std::string_view path) const {
    // Without a slash, substr(0, npos) yields the whole path and the rest stays empty, which
    // FindUnder takes to mean the named object itself.
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (Transform* root : engine_.LiveRoots()) {
        if (GameObject* found = FindUnder(*root, name, rest)) {
            return found;
        }
    }
    return nullptr;
}

bool AutoplayHand::OnScreen(Vector2 screen) const {
    return screen.x >= 0 && screen.y >= 0 &&
           screen.x < static_cast<float>(engine_.backend().screenWidth()) &&
           screen.y < static_cast<float>(engine_.backend().screenHeight());
}

Vector2 AutoplayHand::ToScreen(Vector3 world) const {
    const engine::Camera* camera = engine_.mainCamera();
    if (camera == nullptr) {
        throw AutoplayFault("the table has no camera");
    }
    return camera->WorldToScreenPoint(world).xy();
}

// Gives an empty result, not a fault, for whatever may still change (no camera, a disabled
// collider, a point off the screen), so that a caller can ask again in the next frame of a wait.
std::optional<Vector2> AutoplayHand::PressPoint(const GameObject& object) const {
    const engine::UISystem& ui = engine_.renderPass().ui();
    std::vector<engine::UIHit> hits;
    if (!ui.empty() && ui.Locate(object).layer >= 0) {
        const std::optional<engine::Rect> rect = engine::ScreenBoundsOf(object);
        if (!rect || rect->width <= 0 || rect->height <= 0) {
            return std::nullopt;
        }
        const Vector2 centre = rect->center();
        if (!OnScreen(centre)) {
            return std::nullopt;
        }
        ui.HitTest(centre, hits);
        for (const engine::UIHit& hit : hits) {
            if (hit.object != nullptr && IsWithin(*hit.object, object)) {
                return centre;
            }
        }
        return std::nullopt;
    }

    const Collider2D* collider = object.GetComponent<Collider2D>();
    const engine::Camera* camera = engine_.mainCamera();
    if (collider == nullptr || !collider->enabled() || camera == nullptr) {
        return std::nullopt;
    }
    // A card in a row lies partly under its neighbours: look over a grid of its area for a
    // point where it is the nearest collider, from the middle outwards.
    const engine::Bounds bounds = collider->bounds();
    constexpr int COLUMNS = 9;
    constexpr int ROWS = 5;
    // Sampling starts at the exact middle, (4 + 0.5) / 9 and (2 + 0.5) / 5 both being 0.5, and
    // then alternates to either side. The half cell keeps the outermost samples off the edge:
    // columns 0 and 8 lie at about 0.06 and 0.94 of the width.
    constexpr std::array<int, COLUMNS> ORDER{4, 3, 5, 2, 6, 1, 7, 0, 8};
    std::array<Collider2D*, 8> found{};
    for (const int row : std::array<int, ROWS>{2, 1, 3, 0, 4}) {
        for (const int column : ORDER) {
            const Vector2 world(
                bounds.min().x + bounds.size().x * (static_cast<float>(column) + 0.5f) / COLUMNS,
                bounds.min().y + bounds.size().y * (static_cast<float>(row) + 0.5f) / ROWS);
            const Vector2 screen = camera->WorldToScreenPoint({world.x, world.y, 0}).xy();
            if (!OnScreen(screen)) {
                continue;
            }
            hits.clear();
            // The interface lies over the table, so a point where it is hit is no use for a world
            // object.
            if (!ui.empty() && ui.HitTest(screen, hits)) {
                continue;
            }
            const int count =
                engine_.physics().OverlapPointNonAlloc(world, found, engine_.pointerLayerMask);
            // The first collider that is not part of the interface decides: if it belongs to
            // another object, such as a neighbouring card, this point is given up and the next
            // sample tried.
            for (int i = 0; i < count; ++i) {
                const GameObject& hit = found[static_cast<size_t>(i)]->gameObject();
                if (!ui.empty() && ui.Locate(hit).layer >= 0) {
                    continue;
                }
                if (IsWithin(hit, object)) {
                    return screen;
                }
                break;
            }
        }
    }
    return std::nullopt;
}

void AutoplayHand::Tap(std::string_view path, double seconds) {
    // A screen that has just opened is laid out in its first frames and its curtain is still
    // on the way: the press waits until the control has stood reachable at one place for a
    // few frames.
    constexpr int STEADY_FRAMES = 3;
    // Both live outside the lambda because they carry over from one frame's test to the next.
    std::optional<Vector2> point;
    int steady = 0;
    WaitFor(
        [&] {
            const GameObject* object = Find(path);
            const std::optional<Vector2> now =
                object != nullptr ? PressPoint(*object) : std::nullopt;
            const engine::Selectable* widget =
                object != nullptr ? object->GetComponent<engine::Selectable>() : nullptr;
            // A control reached for the first time counts 1, and two more tests within half a
            // pixel of the one before bring it to 3. Being covered or not interactable in between
            // sets it back to 0.
            if (!now || (widget != nullptr && !widget->IsInteractable())) {
                steady = 0;
            } else if (widget == nullptr) {
                // A world object stands where the table put it.
                steady = STEADY_FRAMES;
            } else if (point && (*now - *point).magnitude() < 0.5f) {
                ++steady;
            } else {
                steady = 1;
            }
            point = now;
            return steady >= STEADY_FRAMES;
        },
        std::string("a press on ") + std::string(path), seconds);
    // The point has a value here: the wait returns only after a test that found one, and throws
    // otherwise.
    Tap(*point);
}

void AutoplayHand::Observe() {
    if (observer_) {
        observer_();
    }
}

void AutoplayHand::Tap(Vector2 screen) {
    Press(screen);
    Release(screen);
}

void AutoplayHand::Press(Vector2 screen) {
    gestures_.Press(screen);
    Observe();
}

void AutoplayHand::MoveAlong(Vector2 from, Vector2 to) {
    // Counting from 1 leaves out the starting point, which the pointer already holds, and ends on
    // `to`. With two steps the pointer stops halfway and at the end.
    const int steps = engine::Gestures::StepsFor(from, to, dragStep_);
    for (int i = 1; i <= steps; ++i) {
        gestures_.Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        Observe();
    }
}

void AutoplayHand::Release(Vector2 screen) {
    gestures_.Release(screen);
    Observe();
}

// Kept apart from KeyUp so that a caller can look at the game between the two, as
// AutoplayTable::Play does with the last key of a move.
void AutoplayHand::KeyDown(engine::KeyCode key) {
    gestures_.KeyDown(key);
    Observe();
}

void AutoplayHand::KeyUp(engine::KeyCode key) {
    gestures_.KeyUp(key);
    Observe();
}

}  // namespace vorra::app
