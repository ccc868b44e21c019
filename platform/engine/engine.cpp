/*
 * Drives the game frame by frame and ties the subsystems together. Calls about objects and scenes
 * pass straight to the object tree; this code itself keeps the time, the main loop, the cameras
 * and the hooks. Run repeats Step, which advances time, polls the backend's events into events_,
 * delivers them, runs the tree's and the routines' phases and draws. Between frames Run either
 * sleeps to the schedule or rests, judging by what that Step left in events_ and the render pass.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/first_frame_gate.h"
#include "platform/core/log.h"
#include "platform/engine/audio_system.h"
#include "platform/engine/backend.h"
#include "platform/engine/camera.h"
#include "platform/engine/clock.h"
#include "platform/engine/input.h"
#include "platform/engine/link_opener.h"
#include "platform/engine/object_tree.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/render_pass.h"
#include "platform/engine/routine_scheduler.h"
#include "platform/engine/scene.h"

namespace vorra::engine {
namespace {
// The engine constructed last, or null. Destroying an older engine leaves it alone; destroying the
// newest sets it to null and does not bring an earlier one back.
Engine* current = nullptr;
}

// Members are built in the order the header declares them, so time_ exists before routines_ and
// routines_ before tree_. InputState receives the engine while the members after input_ are still
// null.
Engine::Engine(std::unique_ptr<Backend> backend)
    : backend_(std::move(backend)),
      routines_(std::make_unique<RoutineScheduler>(time_)),
      input_(std::make_unique<InputState>(*this)),
      physics_(std::make_unique<Physics2DWorld>()),
      audio_(std::make_unique<AudioSystem>()),
      links_(std::make_unique<LinkOpener>()),
      renderPass_(std::make_unique<RenderPass>()),
      tree_(std::make_unique<ObjectTree>(*this, *routines_)) {
    audio_->Attach(&backend_->audio());
    current = this;
}

Engine::~Engine() {
    // Routines go before the objects, and are cleared again afterwards to drop whatever was
    // started while the tree came down. The tree is reset while the other subsystems and `current`
    // are still in place, so code run by the teardown can still reach them.
    routines_->Clear();
    tree_->Clear();
    routines_->Clear();
    tree_.reset();
    if (current == this) {
        current = nullptr;
    }
}

Engine& Engine::Current() {
    if (current == nullptr) {
        throw std::logic_error("no engine is running");
    }
    return *current;
}

Engine* Engine::CurrentOrNull() {
    return current;
}

void Engine::LogFailure(const char* what, const GameObject* object, std::exception_ptr error) {
    std::string where = what;
    if (object != nullptr) {
        where += " of " + object->name();
    }
    // Rethrowing is how the type behind an exception_ptr is found; an exception not derived from
    // std::exception has no message to log.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        vorra::Log::Exception(where + ": " + e.what());
    } catch (...) {
        vorra::Log::Exception(where + ": unknown error");
    }
}

// Objects and scenes: the tree's ---------------------------------------------------------------

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
    return tree_->CreateObject(std::move(name), parent);
}
GameObject& Engine::Instantiate(const Prefab& prefab, Transform* parent) {
    return tree_->Instantiate(prefab, parent);
}
GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
    return tree_->Instantiate(original, parent);
}
void Engine::Destroy(GameObject& object) {
    tree_->Destroy(object);
}
void Engine::Destroy(Component& component) {
    tree_->Destroy(component);
}
void Engine::DestroyImmediate(GameObject& object) {
    tree_->DestroyImmediate(object);
}
void Engine::DontDestroyOnLoad(GameObject& object) {
    tree_->DontDestroyOnLoad(object);
}
GameObject* Engine::Find(std::string_view path, bool includeInactive) const {
    return tree_->Find(path, includeInactive);
}
std::vector<Transform*> Engine::LiveRoots() const {
    return tree_->LiveRoots();
}
Scene& Engine::persistentScene() {
    return tree_->persistentScene();
}
// The template's body is here and not in the header, so each interface used elsewhere needs an
// instantiation below, or the program does not link.
template <class Interface>
const std::vector<Interface*>& Engine::Active() {
    return tree_->Active<Interface>();
}
template const std::vector<Drawable*>& Engine::Active<Drawable>();
template const std::vector<IKeyHandler*>& Engine::Active<IKeyHandler>();
template const std::vector<IBackKeyHandler*>& Engine::Active<IBackKeyHandler>();
bool Engine::TreeOrderLess(const GameObject& a, const GameObject& b) {
    return tree_->TreeOrderLess(a, b);
}

SceneRegistry& Engine::scenes() {
    return tree_->scenes();
}
Scene& Engine::activeScene() {
    return tree_->activeScene();
}
void Engine::LoadScene(std::string_view name) {
    tree_->LoadScene(name);
}
std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name) {
    return tree_->LoadSceneAsync(name);
}
bool Engine::LoadSceneNow(std::string_view name) {
    // A scene loaded before the first Step must still find the start-up hooks done.
    RunStartupHooks();
    return tree_->LoadSceneNow(name);
}

// Cameras -------------------------------------------------------------------------------------

Camera* Engine::mainCamera() const {
    // The camera registered earliest among those left; when it is unregistered, the next oldest
    // takes over.
    return cameras_.empty() ? nullptr : cameras_.front();
}

void Engine::RegisterCamera(Camera& camera) {
    cameras_.push_back(&camera);
}

void Engine::UnregisterCamera(Camera& camera) {
    std::erase(cameras_, &camera);
}

// Frames --------------------------------------------------------------------------------------

void Engine::AddStartupHook(std::function<void(Engine&)> hook) {
    startupHooks_.push_back(std::move(hook));
}

void Engine::AddApplicationEventHook(std::function<void(ApplicationEvent)> hook) {
    applicationHooks_.push_back(std::move(hook));
}

void Engine::RunStartupHooks() {
    if (startupDone_) {
        return;
    }
    // Set before the loop, so a hook that calls Step or LoadSceneNow does not start the hooks over
    // again.
    startupDone_ = true;
    for (const auto& hook : startupHooks_) {
        Guard("start-up", nullptr, [&] { hook(*this); });
    }
}

// A target of zero or less means 60. High-rate requests can only raise the rate: with
// highFrameRate at 120, a target of 30 becomes 120 while 144 stays 144.
int Engine::targetFrameRate() const {
    const int target = time_.targetFrameRate > 0 ? time_.targetFrameRate : 60;
    return time_.highFrameRateRequests > 0 ? std::max(target, time_.highFrameRate) : target;
}

void Engine::DeliverApplicationEvent(ApplicationEvent event) {
    switch (event) {
        case ApplicationEvent::FocusLost:
        case ApplicationEvent::FocusGained:
            tree_->DeliverFocus(event == ApplicationEvent::FocusGained);
            break;
        case ApplicationEvent::Pause:
        case ApplicationEvent::Resume:
            tree_->DeliverPause(event == ApplicationEvent::Pause);
            break;
        case ApplicationEvent::Quit:
            tree_->DeliverQuit();
            break;
    }
    for (const auto& hook : applicationHooks_) {
        // Guarded one by one, so a hook that throws does not keep the later ones from the event.
        Guard("application event", nullptr, [&] { hook(event); });
    }
}

void Engine::NotifyQuit() {
    if (quitNotified_) {
        return;
    }
    // Set first, so a handler that calls NotifyQuit again does not deliver Quit twice.
    quitNotified_ = true;
    DeliverApplicationEvent(ApplicationEvent::Quit);
}

void Engine::Step(double realDelta) {
    RunStartupHooks();
    renderPass_->BeginFrame();
    tree_->BeginFrame();
    ++time_.frameCount;
    if (time_.frameCount == 2) {
        // The first frame is out and the game goes on: background work may start. A run that
        // ends with its first frame closes the gate instead and never starts it.
        FirstFrameGate::Open();
    }
    // A negative delta counts as zero and a long stall is cut short. With maximumDeltaTime 0.1 and
    // timeScale 0.5, a realDelta of 2 gives unscaledDeltaTime 0.1 and deltaTime 0.05.
    const float unscaled = std::clamp(static_cast<float>(realDelta), 0.0f, time_.maximumDeltaTime);
    time_.unscaledDeltaTime = unscaled;
    time_.deltaTime = unscaled * time_.timeScale;
    time_.unscaledTime += unscaled;
    time_.time += time_.deltaTime;

    events_.clear();
    backend_->PollEvents(events_);
    for (const InputEvent& event : events_) {
        switch (event.type) {
            case InputEvent::Type::Quit:
                // Only noted here: this frame still runs to its end, and Run then stops and
                // delivers Quit.
                quitRequested_ = true;
                break;
            case InputEvent::Type::FocusLost:
                DeliverApplicationEvent(ApplicationEvent::FocusLost);
                break;
            case InputEvent::Type::FocusGained:
                DeliverApplicationEvent(ApplicationEvent::FocusGained);
                break;
            case InputEvent::Type::Pause:
                DeliverApplicationEvent(ApplicationEvent::Pause);
                break;
            case InputEvent::Type::Resume:
                DeliverApplicationEvent(ApplicationEvent::Resume);
                break;
            default:
                break;
        }
    }
    // Input gets the whole list, including the types the switch above passes over.
    input_->BeginFrame(events_);

    tree_->RunStarts();
    tree_->RunUpdates();
    routines_->Tick();
    tree_->RunLateUpdates();
    // Comes before drawing, so the picture already reflects this frame's destructions and scene
    // change.
    tree_->FixedPoint();
    Render();
}

bool Engine::MayRest() const {
    // A held button or key may be read frame by frame (a drag, a long press).
    return renderPass_->unchangedFrames() >= REST_AFTER_FRAMES && events_.empty() &&
           time_.highFrameRateRequests == 0 && !input_->GetMouseButton() && !input_->AnyKeyHeld();
}

void Engine::Render() {
    renderPass_->Draw(*this, backend_->renderer());
}

int Engine::Run(int maxFrames, const std::function<bool()>& stopWhen) {
    Clock& clock = backend_->clock();
    const double period = 1.0 / targetFrameRate();
    // The very first frame gets one period as its delta. A later Run keeps lastFrameStart_, so the
    // time between the two calls counts, up to Step's limit.
    if (!loopStarted_) {
        loopStarted_ = true;
        lastFrameStart_ = clock.Now() - period;
    }
    double nextFrame = clock.Now();
    int frames = 0;
    while (!quitRequested_ && (maxFrames < 0 || frames < maxFrames) && !(stopWhen && stopWhen())) {
        const double frameStart = clock.Now();
        // Measured from start to start, so the sleep between frames is included.
        Step(frameStart - lastFrameStart_);
        lastFrameStart_ = frameStart;
        ++frames;
        // The rate may have changed during the frame; a late frame moves the schedule instead
        // of being made up by frames without sleep.
        nextFrame += 1.0 / targetFrameRate();
        const double now = clock.Now();
        // At 60 frames per second, a frame due to end at 10.017 that ends at 10.050 moves
        // nextFrame to 10.050: the next one starts at once and the one after is due at 10.067.
        if (nextFrame < now) {
            nextFrame = now;
        }
        if (quitRequested_) {
            continue;
        }
        // Loops with a frame limit do not rest, so they keep their regular pace.
        if (maxFrames < 0 && MayRest()) {
            // A little past a routine's time, so that the frame surely finds it come (game time
            // sums the frames' float deltas).
            const double wake =
                now + std::min(MAX_REST_SECONDS, routines_->SecondsUntilNextWake() + 0.002);
            // With the next routine 0.1 s away the wait ends at now + 0.102, with none near at now
            // + 0.25, and never before the next frame is due unless input ends it.
            backend_->WaitForInputUntil(std::max(nextFrame, wake));
            // Input may end the wait early, so the schedule restarts from the actual waking time.
            nextFrame = clock.Now();
        } else {
            clock.SleepUntil(nextFrame);
        }
    }
    // The request is never reset, so a later Run returns 0 without a frame.
    if (quitRequested_) {
        NotifyQuit();
    }
    return frames;
}

}  // namespace vorra::engine
