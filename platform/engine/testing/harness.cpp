#include "platform/engine/testing/harness.h"

#include "platform/engine/camera.h"

namespace vorra::engine::testing {

Harness::Harness(int width, int height) {
    auto backend = std::make_unique<HeadlessBackend>(width, height);
    backend_ = backend.get();
    engine_ = std::make_unique<Engine>(std::move(backend));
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

void Harness::Seconds(double seconds) {
    const double until = clock().Now() + seconds - 1e-9;
    engine_->Run(-1, [&] { return clock().Now() >= until; });
}

bool Harness::FramesUntil(const std::function<bool()>& condition, int maxFrames) {
    engine_->Run(maxFrames, condition);
    return condition();
}

Vector2 Harness::WorldToScreen(Vector2 world) const {
    const Camera* camera = engine_->mainCamera();
    if (camera == nullptr) {
        throw std::runtime_error("the scene has no camera");
    }
    return camera->WorldToScreenPoint(world).xy();
}

void Harness::InjectPointer(InputEvent::Type type, Vector2 screen) {
    InputEvent event;
    event.type = type;
    event.position = screen;
    backend_->Inject(event);
    Frames(1);
}

void Harness::PointerDown(Vector2 world) {
    InjectPointer(InputEvent::Type::PointerDown, WorldToScreen(world));
}
void Harness::PointerMove(Vector2 world) {
    InjectPointer(InputEvent::Type::PointerMove, WorldToScreen(world));
}
void Harness::PointerUp(Vector2 world) {
    InjectPointer(InputEvent::Type::PointerUp, WorldToScreen(world));
}

void Harness::TapScreen(Vector2 screen) {
    InjectPointer(InputEvent::Type::PointerDown, screen);
    InjectPointer(InputEvent::Type::PointerUp, screen);
}

void Harness::Tap(Vector2 world) {
    TapScreen(WorldToScreen(world));
}

void Harness::DragScreen(Vector2 fromScreen, Vector2 toScreen, int steps) {
    InjectPointer(InputEvent::Type::PointerDown, fromScreen);
    const int count = steps < 1 ? 1 : steps;
    for (int i = 1; i <= count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count);
        InjectPointer(InputEvent::Type::PointerMove, fromScreen + (toScreen - fromScreen) * t);
    }
    InjectPointer(InputEvent::Type::PointerUp, toScreen);
}

void Harness::Drag(Vector2 fromWorld, Vector2 toWorld, int steps) {
    DragScreen(WorldToScreen(fromWorld), WorldToScreen(toWorld), steps);
}

void Harness::PressKey(KeyCode key) {
    InputEvent down;
    down.type = InputEvent::Type::KeyDown;
    down.key = key;
    backend_->Inject(down);
    Frames(1);
    InputEvent up = down;
    up.type = InputEvent::Type::KeyUp;
    backend_->Inject(up);
    Frames(1);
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
