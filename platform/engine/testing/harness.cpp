/*
 * Runs a whole engine without a window for tests. The constructor builds the headless backend,
 * hands it to the engine and keeps a plain pointer for reading back what was drawn and played.
 * Input goes through the gestures object, with world positions first turned into screen positions
 * by the main camera, so a scene with a camera must be loaded before a world position is used.
 * Unknown scenes, missing objects and a missing camera are thrown as runtime errors.
 */
#include "platform/engine/testing/harness.h"

#include "platform/engine/camera.h"
#include "platform/engine/fonts/ttf_fonts.h"
#include "platform/engine/link_opener.h"

namespace vorra::engine::testing {

Harness::Harness(int width, int height) {
    auto backend = std::make_unique<HeadlessBackend>(width, height);
    // Texts are measured with the window's fonts, so layouts match what a player sees.
    backend->recorder().SetFontMetrics(fonts::DefaultFonts());
    // The pointer is taken before the move below, which leaves `backend` empty; the engine then
    // owns the object.
    backend_ = backend.get();
    engine_ = std::make_unique<Engine>(std::move(backend));
    gestures_ = std::make_unique<Gestures>(*engine_);
    // The last argument of the launch command is noted as the link, and the launch is reported as
    // done without starting anything.
    engine_->links().SetLauncher([this](const std::vector<std::string>& argv) {
        openedLinks_.push_back(argv.back());
        return true;
    });
}

Harness::~Harness() = default;

void Harness::Register(std::string name, SceneBuilder builder) {
    engine_->scenes().Register(std::move(name), std::move(builder));
}

void Harness::LoadScene(std::string_view name) {
    if (!engine_->LoadSceneNow(name)) {
        throw std::runtime_error("unknown scene " + std::string(name));
    }
    Frames(1);
}

void Harness::Frames(int count) {
    engine_->Run(count);
}

// Waits go frame by frame: a main loop that its stop condition ends tells the game that the
// app quits, which a test that only waits does not mean.
void Harness::Seconds(double seconds) {
    // The small slack absorbs rounding in the summed frame times: if sixty frames from zero add up
    // to 0.9999999999 s, a wait of 1 s ends there and not one frame later.
    const double until = clock().Now() + seconds - 1e-9;
    while (!engine_->quitRequested() && clock().Now() < until) {
        engine_->Run(1);
    }
}

bool Harness::FramesUntil(const std::function<bool()>& condition, int maxFrames) {
    // The condition is asked before each frame, so one that already holds runs no frame; it is
    // asked again at the end, so asking must not change its answer.
    for (int frame = 0; frame < maxFrames && !engine_->quitRequested() && !condition(); ++frame) {
        engine_->Run(1);
    }
    return condition();
}

Vector2 Harness::WorldToScreen(Vector2 world) const {
    const Camera* camera = engine_->mainCamera();
    if (camera == nullptr) {
        throw std::runtime_error("the scene has no camera");
    }
    return camera->WorldToScreenPoint(world).xy();
}

void Harness::PointerDown(Vector2 world) {
    gestures_->Press(WorldToScreen(world));
}
void Harness::PointerMove(Vector2 world) {
    gestures_->Move(WorldToScreen(world));
}
void Harness::PointerUp(Vector2 world) {
    gestures_->Release(WorldToScreen(world));
}

void Harness::TapScreen(Vector2 screen) {
    gestures_->Tap(screen);
}

void Harness::Tap(Vector2 world) {
    TapScreen(WorldToScreen(world));
}

void Harness::DragScreen(Vector2 fromScreen, Vector2 toScreen, int steps) {
    gestures_->Drag(fromScreen, toScreen, steps);
}

void Harness::Drag(Vector2 fromWorld, Vector2 toWorld, int steps) {
    // Both ends are converted before the first event, so a camera that moves during the drag does
    // not shift the target.
    DragScreen(WorldToScreen(fromWorld), WorldToScreen(toWorld), steps);
}

void Harness::PressKey(KeyCode key) {
    gestures_->PressKey(key);
}

void Harness::PressBack() {
    PressKey(KeyCode::Escape);
}

GameObject* Harness::Find(std::string_view path, bool includeInactive) const {
    return engine_->Find(path, includeInactive);
}

GameObject& Harness::Get(std::string_view path, bool includeInactive) const {
    GameObject* found = Find(path, includeInactive);
    if (found == nullptr) {
        throw std::runtime_error("no object " + std::string(path));
    }
    return *found;
}

std::vector<std::string> Harness::ShownTexts() const {
    std::vector<std::string> texts;
    for (const auto& drawn : backend_->recorder().texts()) {
        texts.push_back(drawn.text);
    }
    return texts;
}

bool Harness::IsShown(std::string_view text) const {
    for (const auto& drawn : backend_->recorder().texts()) {
        if (drawn.text == text) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> Harness::PlayedSounds() const {
    std::vector<std::string> names;
    for (const auto& played : backend_->silentAudio().played()) {
        names.push_back(played.clip);
    }
    return names;
}

}  // namespace vorra::engine::testing
