/*
 * Tests how scenes are built, held back, activated and replaced. Each scene is a builder function
 * registered under a name; loading by that name runs the builder, wakes the components and removes
 * the previous scene's objects, apart from those marked to survive. The tests find objects by name
 * and keep references across a load to tell which side of the change an object is on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/camera.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/text.h"

namespace {

using namespace vorra::engine;
using vorra::engine::testing::Harness;

struct Marker final : Component {
    bool awoke = false;
    void Awake() override { awoke = true; }
};

// The label serves as both object name and shown text, so the same string works for Find and for
// IsShown.
void BuildScene(Engine& engine, const std::string& label) {
    GameObject& camera = engine.CreateObject("Main Camera");
    camera.AddComponent<Camera>();
    camera.transform().SetLocalPosition({0, 0, -10});
    GameObject& title = engine.CreateObject(label);
    title.AddComponent<Text>(label);
    title.AddComponent<Marker>();
}

class Scenes : public ::testing::Test {
  protected:
    Scenes() {
        harness.Register("first", [](Engine& e) { BuildScene(e, "first title"); });
        harness.Register("second", [](Engine& e) { BuildScene(e, "second title"); });
    }
    Harness harness;
};

TEST_F(Scenes, HeldActivationShowsTheNewSceneOnlyWhenAllowed) {
    harness.LoadScene("first");
    EXPECT_TRUE(harness.IsShown("first title"));
    auto load = harness.engine().LoadSceneAsync("second");
    ASSERT_NE(load, nullptr);
    // Set before any frame runs, so the load cannot activate by itself; progress then rests at 0.9
    // until activation is allowed.
    load->SetAllowSceneActivation(false);
    harness.Frames(5);
    EXPECT_FALSE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_TRUE(harness.IsShown("first title"));
    EXPECT_EQ(harness.Find("second title"), nullptr);  // built, but not live

    bool completed = false;
    // Registered while activation is still held, so the callback can only be triggered by the
    // frame that follows the permission.
    load->OnCompleted([&] { completed = true; });
    load->SetAllowSceneActivation(true);
    harness.Frames(1);
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(completed);
    EXPECT_EQ(harness.engine().activeScene().name(), "second");
    EXPECT_EQ(harness.Find("first title"), nullptr);
    EXPECT_TRUE(harness.Get<Marker>("second title").awoke);
    harness.Frames(1);
    EXPECT_EQ(harness.ShownTexts(), std::vector<std::string>{"second title"});
}

TEST_F(Scenes, ObjectsMarkedToSurviveOutliveSceneLoads) {
    harness.LoadScene("first");
    GameObject& keeper = harness.engine().CreateObject("keeper");
    harness.engine().DontDestroyOnLoad(keeper);
    // Never marked itself: it survives through its parent.
    GameObject& child = harness.engine().CreateObject("child", &keeper.transform());
    // A Ref can be tested after its object is destroyed, where a plain pointer would dangle.
    const Ref<GameObject> title = harness.Find("first title");
    harness.LoadScene("second");
    EXPECT_FALSE(title);
    EXPECT_EQ(harness.Find("keeper"), &keeper);
    EXPECT_EQ(harness.Find("keeper/child"), &child);
}

TEST_F(Scenes, UnknownSceneIsRefusedWithALogLine) {
    vorra::LogCapture log;
    EXPECT_EQ(harness.engine().LoadSceneAsync("nowhere"), nullptr);
    EXPECT_TRUE(log.Contains(vorra::LogLevel::Error, "unknown scene nowhere"));
}

TEST_F(Scenes, ABuilderWiresComponentsBeforeTheyWake) {
    struct Wired final : Component {
        Ref<GameObject> target;
        bool sawTarget = false;
        // Records whether target was already set on waking. If Awake ran inside AddComponent, the
        // builder's assignment would come too late and this would stay false.
        void Awake() override { sawTarget = static_cast<bool>(target); }
    };
    harness.Register("wired", [](Engine& e) {
        GameObject& holder = e.CreateObject("holder");
        auto& wired = holder.AddComponent<Wired>();
        wired.target = &e.CreateObject("target");  // set after AddComponent
    });
    harness.LoadScene("wired");
    EXPECT_TRUE(harness.Get<Wired>("holder").sawTarget);
}

}  // namespace
