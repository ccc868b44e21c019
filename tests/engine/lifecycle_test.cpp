/*
 * Checks when the engine calls a component's hooks by having recording components write into one
 * shared list and comparing it with the expected sequence. The fixture owns the list and the
 * harness, and a file-wide pointer lets components reach the list without being handed it. Tests
 * build objects, run frames by hand, and clear the list between steps so that the next comparison
 * covers only what happened since. The later tests cover tree changes in mid-frame, hooks that
 * throw, and prefab building.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/testing/harness.h"

namespace {

using namespace vorra::engine;
using vorra::engine::testing::Harness;

// Points at the running fixture's list and is null between tests. Note checks for null, so a hook
// that runs without a fixture list is dropped rather than written.
std::vector<std::string>* journal = nullptr;

// Writes each lifecycle call into the journal as "<name>.<hook>".
class Hooks : public Component {
  public:
    explicit Hooks(std::string name) : name_(std::move(name)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    void Note(const char* hook) {
        if (journal != nullptr) {
            journal->push_back(name_ + "." + hook);
        }
    }
    std::string name_;
};

class Lifecycle : public ::testing::Test {
  protected:
    Lifecycle() { journal = &calls; }
    // A destructor's body runs before its members are destroyed, so the pointer is already null
    // when the harness goes and hooks called in that teardown write nothing.
    ~Lifecycle() override { journal = nullptr; }
    std::vector<std::string> calls;
    Harness harness;
};

TEST_F(Lifecycle, HooksRunInOrderAndDestructionWaitsForTheFrameEnd) {
    Engine& engine = harness.engine();
    GameObject& object = engine.CreateObject("a");
    object.AddComponent<Hooks>("a");
    // No frame has run yet: on an active object both hooks run inside AddComponent. Start waits
    // for the first frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    harness.Frames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update",
                                               "a.Update"}));
    calls.clear();
    object.SetActive(false);
    harness.Frames(1);
    object.SetActive(true);
    // Switching back on repeats OnEnable but neither Awake nor Start. The frame in between adds no
    // Update because the object was off, and the check comes before the next frame could add one.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable", "a.OnEnable"}));
    calls.clear();
    const Ref<GameObject> ref = &object;
    engine.Destroy(object);
    EXPECT_TRUE(ref);  // still there until the frame ends
    harness.Frames(1);
    EXPECT_FALSE(ref);
    // The frame brings no a.Update, since the object was already marked for destruction when it
    // began.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, InactiveObjectsWakeWhenFirstActivated) {
    GameObject& object = harness.engine().CreateObject("sleeper");
    object.SetActive(false);
    object.AddComponent<Hooks>("s");
    harness.Frames(1);
    // Neither adding the component nor a whole frame wakes it while its object is inactive.
    EXPECT_TRUE(calls.empty());
    object.SetActive(true);
    harness.Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"s.Awake", "s.OnEnable", "s.Start", "s.Update"}));
}

// Changes the tree from inside Update: adds a sibling, destroys another, re-parents itself.
class TreeChanger final : public Component {
  public:
    Ref<GameObject> victim;
    int updates = 0;
    void Update() override {
        ++updates;
        Engine& e = engine();
        GameObject& added = e.CreateObject("added");
        added.AddComponent<Hooks>("added");
        // Null from the second frame on, when the victim is gone, so Destroy is asked for once.
        if (GameObject* v = victim.get()) {
            e.Destroy(*v);
        }
        transform().SetParent(&added.transform());
    }
};

TEST_F(Lifecycle, ChangingTheTreeDuringAFrameIsSafe) {
    Engine& engine = harness.engine();
    GameObject& victim = engine.CreateObject("victim");
    victim.AddComponent<Hooks>("victim");
    GameObject& changer = engine.CreateObject("changer");
    changer.AddComponent<TreeChanger>().victim = &victim;
    calls.clear();
    harness.Frames(1);
    // The victim still got its update in the frame (it came first); the new object starts in
    // the next frame.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"victim.Start", "victim.Update", "added.Awake",
                                        "added.OnEnable", "victim.OnDisable", "victim.OnDestroy"}));
    calls.clear();
    harness.Frames(1);
    // Updates run in the order the components became active: the changer (adding the next
    // object) before the object it added in the first frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"added.Start", "added.Awake", "added.OnEnable",
                                               "added.Update"}));
    EXPECT_EQ(changer.GetComponent<TreeChanger>()->updates, 2);
    EXPECT_EQ(engine.Find("victim"), nullptr);
}

TEST_F(Lifecycle, ExceptionsInHooksAreLoggedAndTheFrameGoesOn) {
    struct Throws final : Component {
        void Update() override { throw std::runtime_error("update broke"); }
    };
    vorra::LogCapture log;
    harness.engine().CreateObject("bad").AddComponent<Throws>();
    // Created after the throwing object and so updated after it, which makes its Update proof that
    // the frame went on.
    harness.engine().CreateObject("good").AddComponent<Hooks>("good");
    calls.clear();
    harness.Frames(1);
    EXPECT_TRUE(log.Contains(vorra::LogLevel::Exception, "Update of bad: update broke"));
    EXPECT_EQ(calls, (std::vector<std::string>{"good.Start", "good.Update"}));
}

TEST_F(Lifecycle, TemplatesAreBuiltAnewAndWakeOnceWired) {
    struct Card final : Component {
        int value = 0;
        // Starts at -1 to tell a missing Awake (-1) from one that ran before the value was set
        // (0).
        int valueAtAwake = -1;
        void Awake() override { valueAtAwake = value; }
    };
    const Prefab card("card", [](Engine& e, Transform* parent) -> GameObject& {
        GameObject& object = e.CreateObject("card", parent);
        object.AddComponent<Card>().value = 7;  // wired before it wakes
        e.CreateObject("face", &object.transform());
        return object;
    });
    Engine& engine = harness.engine();
    GameObject& first = engine.Instantiate(card);
    // Given an object instead of a prefab, Instantiate runs the builder that made it again. It
    // returns a pointer because an object no prefab built, such as "plain" below, gives null.
    GameObject* copy = engine.Instantiate(first);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &first);
    EXPECT_EQ(copy->GetComponent<Card>()->valueAtAwake, 7);
    EXPECT_NE(copy->transform().Find("face"), nullptr);
    GameObject& plain = engine.CreateObject("plain");
    EXPECT_EQ(engine.Instantiate(plain), nullptr);
}

}  // namespace
