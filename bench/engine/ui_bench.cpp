// Frames of a settings-like screen built from the UI layer (about a hundred controls and
// seventy texts: a bar of buttons, a column of toggles and sliders, a scroll view of thirty
// rows) on the headless and the SDL offscreen backends: unchanged, scrolling, with one text
// changing, and with the pointer moving over it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/engine/offscreen.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/render_pass.h"
#include "platform/engine/sdl/sdl_backend.h"
#include "platform/engine/text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/scroll_view.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/engine/widgets.h"

namespace {

using namespace vorra::engine;

// Both pointers refer to components created inside the engine given to BuildMenu, so a Menu must
// not be used after that engine is gone. Run changes the screen between frames through them.
struct Menu {
    ScrollView* scroll = nullptr;
    Text* clock = nullptr;
};

// Objects are made from the outside in, because each call takes the transform of its parent:
// canvas, then bar and panel, then the rows and columns inside them. The menu's two pointers are
// filled on the way, so both are set by the time it is returned.
Menu BuildMenu(Engine& engine) {
    GameObject& cameraObject = engine.CreateObject("camera");
    cameraObject.transform().SetLocalPosition({0, 0, -10});
    cameraObject.AddComponent<Camera>();
    UIBuilder ui(engine);
    Canvas& canvas = ui.CreateCanvas("ui");
    GameObject& bar = ui.CreatePanel("bar", canvas.transform());
    UIBuilder::Rect(bar).StretchWidth(1, 64);
    auto& tools = ui.CreateRow("tools", bar.transform());
    tools.childAlignment = ChildAlignment::MiddleRight;
    for (const char* name : {"Menu", "Undo", "Rules", "Settings"}) {
        UIBuilder::Size(ui.CreateButton(name, tools.transform(), name).gameObject(), 140, -1);
    }
    Menu menu;
    menu.clock = &ui.CreateLabel("clock", bar.transform(), "12:00", 20, TextAlignment::Left);

    GameObject& panel = ui.CreatePanel("panel", canvas.transform());
    UIBuilder::Rect(panel).Place(UIRect::CENTER, {0, -30}, {900, 600});
    auto& columns = ui.CreateRow("columns", panel.transform());
    columns.padding = Padding::All(24);
    columns.childForceExpandWidth = true;
    auto& settings = ui.CreateColumn("settings", columns.transform());
    for (int i = 0; i < 6; ++i) {
        ui.CreateToggle("toggle " + std::to_string(i), settings.transform(),
                        "Option " + std::to_string(i));
    }
    for (int i = 0; i < 3; ++i) {
        ui.CreateSlider("slider " + std::to_string(i), settings.transform(), 0, 1, 0.5f);
    }
    GameObject& listArea = ui.CreateElement("list", columns.transform());
    auto parts = ui.CreateScrollView("scroll", listArea.transform());
    menu.scroll = &parts.view;
    // The thirty rows carry most of the screen's texts: a name and a button caption each make 60,
    // and with four bar buttons, the clock and six toggles that comes to 71.
    for (int i = 0; i < 30; ++i) {
        auto& row = ui.CreateRow("row " + std::to_string(i), parts.content.transform());
        UIBuilder::Size(row.gameObject(), -1, 48);
        ui.CreateLabel("name", row.transform(), "Player " + std::to_string(i), 20,
                       TextAlignment::Left);
        UIBuilder::Size(ui.CreateButton("go", row.transform(), "Go").gameObject(), 90, -1);
    }
    return menu;
}

// What Run alters before each measured frame; None is the baseline the others are read against.
// The enum is scoped, so Change::Text does not collide with the engine's Text type.
enum class Change { None, Scroll, Text, Pointer };

// Takes over the backend and builds a fresh engine and screen on each call, so no benchmark
// inherits the scroll position or text another one left.
void Run(benchmark::State& state, std::unique_ptr<Backend> backend, Change change) {
    Engine engine(std::move(backend));
    const Menu menu = BuildMenu(engine);
    // Three frames run before the timed loop, which keeps the work of first showing the screen out
    // of the result.
    for (int i = 0; i < 3; ++i) {
        engine.Step(1.0 / 60);
    }
    int frame = 0;
    for (auto _ : state) {
        // Counting up before the switch makes the first measured frame number 1, so its text is
        // "12:01" and already differs from the "12:00" that BuildMenu set.
        ++frame;
        switch (change) {
            case Change::Scroll:
                // The offset grows by one a frame from 1 to 199, then drops to 0 at frame 200, so
                // every frame has a position different from the one before.
                menu.scroll->SetScrollPosition({0, static_cast<float>(frame % 200)});
                break;
            case Change::Text:
                // Odd and even frames alternate between two texts of equal length, so the label
                // differs from the previous frame every time.
                menu.clock->text = frame % 2 == 0 ? "12:00" : "12:01";
                break;
            case Change::Pointer: {
                InputEvent move;
                move.type = InputEvent::Type::PointerMove;
                // x runs over 400 to 799 and y over 200 to 499. Their periods differ, so at frame
                // 400 the pointer is at (400, 300), and the path repeats only after 1200 frames.
                move.position = {400.0f + static_cast<float>(frame % 400),
                                 200.0f + static_cast<float>(frame % 300)};
                // The event is injected ahead of Step, so it is already waiting when the frame is
                // run.
                engine.backend().Inject(move);
                break;
            }
            case Change::None:
                break;
        }
        engine.Step(1.0 / 60);
    }
    // Read once after the loop: these counters describe the screen as the last frame left it, not
    // an average over the frames.
    state.counters["nodes"] = static_cast<double>(engine.renderPass().ui().nodes().size());
    state.counters["quads"] = engine.lastFrame().spriteCount();
    state.counters["texts"] = engine.lastFrame().textCount();
}

std::unique_ptr<Backend> Offscreen() {
    return vorra::bench::OffscreenBackend();
}

void Headless(benchmark::State& state, Change change) {
    Run(state, std::make_unique<HeadlessBackend>(), change);
}

// Creating the offscreen backend throws when SDL cannot start. Catching that here marks the one
// benchmark as skipped with the message and lets the remaining ones run.
void Sdl(benchmark::State& state, Change change) {
    try {
        Run(state, Offscreen(), change);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

void BM_UIFrameUnchangedHeadless(benchmark::State& state) {
    Headless(state, Change::None);
}
BENCHMARK(BM_UIFrameUnchangedHeadless)->Unit(benchmark::kMicrosecond);
void BM_UIFrameScrollingHeadless(benchmark::State& state) {
    Headless(state, Change::Scroll);
}
BENCHMARK(BM_UIFrameScrollingHeadless)->Unit(benchmark::kMicrosecond);
void BM_UIFrameTextChangingHeadless(benchmark::State& state) {
    Headless(state, Change::Text);
}
BENCHMARK(BM_UIFrameTextChangingHeadless)->Unit(benchmark::kMicrosecond);
void BM_UIFramePointerMovingHeadless(benchmark::State& state) {
    Headless(state, Change::Pointer);
}
BENCHMARK(BM_UIFramePointerMovingHeadless)->Unit(benchmark::kMicrosecond);
void BM_UIFrameUnchangedSdlOffscreen(benchmark::State& state) {
    Sdl(state, Change::None);
}
BENCHMARK(BM_UIFrameUnchangedSdlOffscreen)->Unit(benchmark::kMicrosecond);
void BM_UIFrameScrollingSdlOffscreen(benchmark::State& state) {
    Sdl(state, Change::Scroll);
}
BENCHMARK(BM_UIFrameScrollingSdlOffscreen)->Unit(benchmark::kMicrosecond);

}  // namespace
