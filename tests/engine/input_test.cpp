/*
 * Drives pointer and key input through the test harness and checks what reaches the components. A
 * pointer position is matched against box colliders, the nearest one wins, and the event goes to a
 * handler on that object or on one of its parents. The tests place boxes, simulate taps and drags
 * in world coordinates and then compare the recorded events in order. Buttons, sliders and
 * switches are tested through the same path, with listeners that note each report.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/camera.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/widgets.h"

namespace {

using namespace vorra::engine;
using vorra::engine::testing::Harness;

// Records the drag events it receives and moves its object along, as a card does.
class Draggable final : public Component,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler,
                        public IPointerClickHandler {
  public:
    std::vector<std::string> events;
    void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
    void OnDrag(PointerEventData& data) override {
        events.push_back("drag");
        // The event gives its movement in pixels, and the position is in world units: at 72 pixels
        // per unit, a movement of 144 pixels shifts the object by 2. A main camera must exist
        // while dragging.
        const float perUnit = Camera::main()->PixelsPerUnit();
        transform().SetPosition(transform().position() + Vector3(data.delta / perUnit));
    }
    void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
    void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
};

class InputTest : public ::testing::Test {
  protected:
    InputTest() {
        GameObject& camera = harness.engine().CreateObject("camera");
        camera.AddComponent<Camera>().orthographicSize = 5;  // 72 pixels per unit at 720
        camera.transform().SetLocalPosition({0, 0, -10});
    }
    // The collider is centered on the position, so a size of 4 at x = 0 reaches from -2 to 2. A
    // smaller z is nearer to the camera at -10.
    GameObject& Box(const char* name, Vector3 position, Vector2 size, int layer = 0) {
        GameObject& object = harness.engine().CreateObject(name);
        object.transform().SetLocalPosition(position);
        object.AddComponent<BoxCollider2D>().size = size;
        object.SetLayer(layer);
        return object;
    }
    Harness harness;
};

TEST_F(InputTest, OverlapIsSortedByDepthAndFilteredByLayer) {
    // Made in an order that is not the depth order, so that the sorted result cannot come from the
    // order of creation. The last box has the smallest z but spans x from 9.5 to 10.5, away from
    // the tested point.
    Box("far", {0, 0, 5}, {4, 4}, 8);
    Box("near", {0, 0, -1}, {4, 4}, 9);
    Box("middle", {0, 0, 2}, {4, 4}, 8);
    Box("elsewhere", {10, 0, -5}, {1, 1}, 8);
    struct Case {
        const char* name;
        uint32_t mask;
        size_t slots;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"all layers", LayerMask::ALL, 4, {"near", "middle", "far"}},
        {"layer 8 only", LayerMask::Of(8), 4, {"middle", "far"}},
        {"buffer of two keeps the nearest", LayerMask::ALL, 2, {"near", "middle"}},
        {"no layer", LayerMask::Of(3), 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<Collider2D*, 4> buffer{};
        // The span shows the call only as many slots as the case allows. With two slots and three
        // hits, the farthest one must be dropped, so the hits cannot simply be taken as they are
        // found.
        const int count =
            Physics2D::OverlapPointNonAlloc({1, 1}, std::span(buffer.data(), c.slots), c.mask);
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            names.push_back(buffer[static_cast<size_t>(i)]->gameObject().name());
        }
        EXPECT_EQ(names, c.expected);
    }
}

TEST_F(InputTest, DragGoesToTheNearestColliderInOrderAndFollowsThePointer) {
    auto& below = Box("below", {0, 0, 1}, {2, 2}).AddComponent<Draggable>();
    auto& above = Box("above", {0, 0, -1}, {2, 2}).AddComponent<Draggable>();
    // Three steps give three drag events between begin and end. The object moves by each step and
    // so ends where the pointer does.
    harness.Drag({0, 0}, {3, 1}, 3);
    EXPECT_EQ(above.events, (std::vector<std::string>{"begin", "drag", "drag", "drag", "end"}));
    // It lies under the same point but farther back, and an event is not passed on to what is
    // behind.
    EXPECT_TRUE(below.events.empty());
    EXPECT_NEAR(above.transform().position().x, 3, 1e-3);
    EXPECT_NEAR(above.transform().position().y, 1, 1e-3);
}

TEST_F(InputTest, TapClicksWithoutDragAndEventsBubbleToAParentHandler) {
    GameObject& pile = Box("pile", {0, 0, 0}, {4, 4});
    auto& handler = pile.AddComponent<Draggable>();
    // The card has no handler of its own and lies in front of the pile, so the click reaches the
    // pile only by way of the parent.
    GameObject& card = Box("card", {0, 0, -1}, {1, 1});
    card.transform().SetParent(&pile.transform());
    harness.Tap({0.2f, 0.2f});
    EXPECT_EQ(handler.events, std::vector<std::string>{"click"});
    // Released far from the press: a drag, and no click.
    handler.events.clear();
    harness.PointerDown({0, 0});
    // The release is injected directly, without any move before it. The way from the press to the
    // release must still be reported as one drag step.
    harness.backend().Inject(
        {InputEvent::Type::PointerUp, harness.WorldToScreen({8, 0}), KeyCode::None, {}});
    harness.Frames(1);
    EXPECT_EQ(handler.events, (std::vector<std::string>{"begin", "drag", "end"}));
}

TEST_F(InputTest, ClickHandlersRunInOrderAndCanBeReplaced) {
    GameObject& object = Box("button", {0, 0, 0}, {2, 1});
    Button& button = object.AddComponent<Button>();
    std::vector<std::string> order;
    button.onClick.AddListener([&] { order.push_back("close"); });
    button.onClick.AddListener([&] { order.push_back("handler"); });
    harness.Tap({0, 0});
    // Listeners run in the order in which they were added.
    EXPECT_EQ(order, (std::vector<std::string>{"close", "handler"}));
    order.clear();
    button.onClick.RemoveAllListeners();
    button.onClick.AddListener([&] { order.push_back("second showing"); });
    harness.Tap({0, 0});
    EXPECT_EQ(order, std::vector<std::string>{"second showing"});
    order.clear();
    // An inactive object must not receive the tap, although its listener is still attached.
    object.SetActive(false);
    harness.Tap({0, 0});
    EXPECT_TRUE(order.empty());
}

TEST_F(InputTest, SliderAndSwitchReportChanges) {
    GameObject& track = Box("slider", {0, 0, 0}, {4, 1});
    track.transform().SetRect({4, 1});
    Slider& slider = track.AddComponent<Slider>();
    slider.minValue = 2;
    slider.maxValue = 4;
    slider.wholeNumbers = true;
    std::vector<float> values;
    slider.onValueChanged.AddListener([&](float v) { values.push_back(v); });
    slider.SetValue(3);
    slider.SetValue(3);                       // unchanged: no event
    slider.SetValue(9);                       // clamped to 4
    // The track reaches from -2 to 2. At -1.9 the share is 0.025, which gives 2.05, and at -1.2 it
    // is 0.2, which gives 2.4. Both round to 2, so the whole drag reports a single change.
    harness.Drag({-1.9f, 0}, {-1.2f, 0}, 2);  // near the left end: 2
    EXPECT_EQ(values, (std::vector<float>{3, 4, 2}));

    // Far enough to the right not to overlap the slider, so the taps at x = 5 reach the switch
    // alone.
    GameObject& box = Box("switch", {5, 0, 0}, {1, 1});
    Toggle& toggle = box.AddComponent<Toggle>();
    std::vector<bool> states;
    toggle.onValueChanged.AddListener([&](bool on) { states.push_back(on); });
    harness.Tap({5, 0});
    harness.Tap({5, 0});
    // Changes the state without a report: the switch is on at the end, but the list still has just
    // the two taps.
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_TRUE(toggle.isOn());
}

TEST_F(InputTest, BackKeyIsDownForOneFrame) {
    struct BackWatcher final : Component {
        int presses = 0;
        // Counts the frames in which the key is reported as newly pressed. A key that stayed down
        // for longer would be counted again in the frames that follow.
        void Update() override { presses += Input::GetKeyDown(KeyCode::Escape) ? 1 : 0; }
    };
    auto& watcher = harness.engine().CreateObject("watcher").AddComponent<BackWatcher>();
    harness.PressBack();
    harness.Frames(3);
    EXPECT_EQ(watcher.presses, 1);
}

}  // namespace
