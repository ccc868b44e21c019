/*
 * Checks what the object tree does when components change it while it is being walked, and what it
 * keeps registered for each frame. Small components make the awkward call from inside a hook:
 * switching scenes, re-parenting, creating or destroying. The tests then run a frame and look at
 * the outcome through weak references and a list of recorded hook calls. That list is declared
 * before the harness wherever components write to it, because they hold a plain reference to it
 * until the engine is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/object_tree.h"
#include "platform/engine/testing/harness.h"

namespace {

using namespace vorra::engine;
using vorra::engine::testing::Harness;

// Replaces the scene from inside its own Update and keeps using itself afterwards, as a
// screen's button handler would.
class SceneSwitcher final : public Component {
  public:
    // Empty means nothing to do. Update clears it after the call, so one assignment leads to one
    // switch.
    std::string target;
    int afterSwitch = 0;
    void Update() override {
        if (!target.empty()) {
            engine().LoadSceneNow(target);
            target.clear();
            ++afterSwitch;  // `this` must still be alive here
        }
    }
};

class Journal final : public Component {
  public:
    // Keeps a reference to the list, not a copy, so the list has to outlive the component.
    // OnDisable and OnDestroy may still write to it while the engine shuts down.
    Journal(std::vector<std::string>& out, std::string name) : out_(out), name_(std::move(name)) {}
    void OnEnable() override { out_.push_back(name_ + ".OnEnable"); }
    void OnDisable() override { out_.push_back(name_ + ".OnDisable"); }
    void OnDestroy() override { out_.push_back(name_ + ".OnDestroy"); }

  private:
    std::vector<std::string>& out_;
    std::string name_;
};

TEST(ObjectTree, LoadSceneNowFromAnUpdateWaitsForTheFixedPoint) {
    std::vector<std::string> calls;  // outlives the engine, whose shutdown still reports
    Harness harness;
    harness.Register("first", [&](Engine& e) {
        e.CreateObject("switcher").AddComponent<SceneSwitcher>();
        e.CreateObject("old").AddComponent<Journal>(calls, "old");
    });
    harness.Register("second",
                     [&](Engine& e) { e.CreateObject("new").AddComponent<Journal>(calls, "new"); });
    harness.LoadScene("first");
    SceneSwitcher& switcherComponent = harness.Get<SceneSwitcher>("switcher");
    switcherComponent.target = "second";
    // The switcher belongs to the scene that is replaced, so after the frame it can be asked about
    // only through this Ref. The plain reference above dangles by then.
    const Ref<SceneSwitcher> switcher = &switcherComponent;
    // Drops the old.OnEnable written while the first scene loaded.
    calls.clear();
    harness.Frames(1);
    EXPECT_EQ(harness.engine().activeScene().name(), "second");
    EXPECT_FALSE(switcher);
    // The old scene is taken down completely before the new one is enabled. Both happen within the
    // single frame in which the switch was asked for.
    EXPECT_EQ(calls, (std::vector<std::string>{"old.OnDisable", "old.OnDestroy", "new.OnEnable"}));
    EXPECT_NE(harness.Find("new"), nullptr);
}

// Re-parents a child out of its own subtree while that subtree is being switched off.
class MovesChildAway final : public Component {
  public:
    Ref<Transform> child;
    Ref<Transform> shelter;
    // Runs in the middle of the walk that switches the subtree off, so moving the child at once
    // would change the list of children being walked.
    void OnDisable() override { child->SetParent(shelter.get()); }
};

// Adds a child to its dying object and moves another child out of it.
class ChangesTreeWhileDying final : public Component {
  public:
    Ref<Transform> leaving;
    Ref<Transform> shelter;
    Ref<GameObject> added;
    void OnDestroy() override {
        // Attaches a new object to a parent that is already being destroyed. It must not be left
        // behind without one.
        added = &engine().CreateObject("late child", &transform());
        leaving->SetParent(shelter.get());
    }
};

TEST(ObjectTree, ReparentingDuringAWalkIsAppliedAfterIt) {
    std::vector<std::string> calls;  // outlives the engine, whose shutdown still reports
    Harness harness;
    Engine& engine = harness.engine();
    GameObject& parent = engine.CreateObject("parent");
    GameObject& child = engine.CreateObject("child", &parent.transform());
    child.AddComponent<Journal>(calls, "child");
    GameObject& shelter = engine.CreateObject("shelter");
    auto& mover = parent.AddComponent<MovesChildAway>();
    mover.child = &child.transform();
    mover.shelter = &shelter.transform();
    // Forgets the child.OnEnable from the setup, so that the one expected below can only come from
    // the move.
    calls.clear();

    parent.SetActive(false);
    harness.Frames(1);
    // The child was switched off with the subtree, then moved to an active parent.
    EXPECT_EQ(child.transform().parent(), &shelter.transform());
    EXPECT_TRUE(child.activeInHierarchy());
    // One call of each: the walk reaches the child although its parent asked to move it away, and
    // arriving under the active shelter switches it on again.
    EXPECT_EQ(calls, (std::vector<std::string>{"child.OnDisable", "child.OnEnable"}));
}

TEST(ObjectTree, ADyingObjectTakesItsLateChildrenAndKeepsTheOnesItMoves) {
    std::vector<std::string> calls;  // outlives the engine, whose shutdown still reports
    Harness harness;
    Engine& engine = harness.engine();
    GameObject& dying = engine.CreateObject("dying");
    GameObject& leaving = engine.CreateObject("leaving", &dying.transform());
    leaving.AddComponent<Journal>(calls, "leaving");
    GameObject& shelter = engine.CreateObject("shelter");
    auto& changer = dying.AddComponent<ChangesTreeWhileDying>();
    changer.leaving = &leaving.transform();
    changer.shelter = &shelter.transform();
    // These Refs turn false when their targets are destroyed. The plain references to the same
    // objects must not be used after the frame.
    const Ref<GameObject> leavingRef = &leaving;
    const Ref<ChangesTreeWhileDying> changerRef = &changer;
    calls.clear();

    engine.Destroy(dying);
    harness.Frames(1);
    // Everything that was part of the subtree when it died goes: a move asked for by its
    // OnDestroy comes too late, and a child added then goes with its parent.
    EXPECT_FALSE(leavingRef);
    EXPECT_FALSE(changerRef);
    // The shelter is still empty, so the move was dropped and not merely delayed.
    EXPECT_EQ(shelter.transform().childCount(), 0);
    EXPECT_EQ(engine.Find("late child"), nullptr);
    // There is no leaving.OnEnable, and each closing hook comes once: the child never became
    // active under the shelter and was not destroyed a second time.
    EXPECT_EQ(calls, (std::vector<std::string>{"leaving.OnDisable", "leaving.OnDestroy"}));
    harness.Frames(2);  // nothing dangles (the sanitizer build checks)
}

TEST(ObjectTree, DestroyImmediateIsAtOnceOutsideAFrameAndDeferredInside) {
    struct DestroysAtOnce final : Component {
        Ref<GameObject> victim;
        // Stores what the Ref says right after the call, since by the time the test can look the
        // frame has ended and the victim is gone.
        bool victimAliveAfterCall = false;
        void Update() override {
            if (GameObject* v = victim.get()) {
                engine().DestroyImmediate(*v);
                victimAliveAfterCall = static_cast<bool>(victim);
            }
        }
    };
    Harness harness;
    Engine& engine = harness.engine();
    GameObject& first = engine.CreateObject("first");
    const Ref<GameObject> firstRef = &first;
    engine.DestroyImmediate(first);
    // No frame has run since the call, so the object was destroyed before DestroyImmediate
    // returned.
    EXPECT_FALSE(firstRef);

    vorra::LogCapture log;
    GameObject& second = engine.CreateObject("second");
    auto& destroyer = engine.CreateObject("destroyer").AddComponent<DestroysAtOnce>();
    destroyer.victim = &second;
    harness.Frames(1);
    // The destroyer itself survives the frame, so its plain reference is still good for reading
    // both results.
    EXPECT_TRUE(destroyer.victimAliveAfterCall);
    EXPECT_FALSE(destroyer.victim);
    EXPECT_TRUE(log.Contains(vorra::LogLevel::Warning,
                             "DestroyImmediate of second during a frame: destroyed at the end of "
                             "the frame instead"));
}

TEST(ObjectTree, PerFrameWorkIsRegisteredOnlyForWhatAsksForIt) {
    // Overrides no hook, so its fifty instances must not add to the counts below.
    struct Idle final : Component {};
    struct Busy final : Component {
        int updates = 0;
        void Update() override { ++updates; }
    };
    Harness harness;
    Engine& engine = harness.engine();
    std::vector<Busy*> busy;
    // The names repeat, so the test keeps pointers to the busy components instead of looking them
    // up by name.
    for (int i = 0; i < 50; ++i) {
        engine.CreateObject("idle").AddComponent<Idle>();
        busy.push_back(&engine.CreateObject("busy").AddComponent<Busy>());
    }
    harness.Frames(2);
    ObjectTree& tree = engine.tree();
    // 100 components exist, 50 of them with an Update. None has a LateUpdate, so that count is
    // zero.
    EXPECT_EQ(tree.RegisteredCount(Capability::Update), 50u);
    EXPECT_EQ(tree.RegisteredCount(Capability::LateUpdate), 0u);
    EXPECT_EQ(busy.front()->updates, 2);

    // Two ways to stop an Update: disabling the component, or switching its object off. Both must
    // take it off the list, so 50 - 2 leaves 48.
    busy[0]->SetEnabled(false);
    busy[1]->gameObject().SetActive(false);
    harness.Frames(1);
    EXPECT_EQ(tree.RegisteredCount(Capability::Update), 48u);
    EXPECT_EQ(busy[0]->updates, 2);
    // An untouched component goes on from 2 to 3, which shows that the frame did run its updates.
    EXPECT_EQ(busy[2]->updates, 3);
    busy[0]->SetEnabled(true);
    harness.Frames(1);
    EXPECT_EQ(busy[0]->updates, 3);
    // Only the first one was switched back on, so 48 + 1 gives 49. The second stays out with its
    // object.
    EXPECT_EQ(tree.RegisteredCount(Capability::Update), 49u);
}

// A drawable that is only listed.
class Marker final : public Component, public Drawable {
  public:
    float DrawDepth() const override { return 0; }
    bool IsVisible() const override { return true; }
    // Adds nothing to the picture, as the test asks only which drawables are listed and in what
    // order.
    void AppendDrawItems(DrawList&, const Camera&) const override {}
};

TEST(ObjectTree, ActiveDrawablesFollowActivationAndTreeOrder) {
    Harness harness;
    Engine& engine = harness.engine();
    GameObject& root = engine.CreateObject("root");
    GameObject& late = engine.CreateObject("late", &root.transform());
    GameObject& early = engine.CreateObject("early", &root.transform());
    Marker& lateMarker = late.AddComponent<Marker>();
    Marker& earlyMarker = early.AddComponent<Marker>();
    // Turns the tree order round after both markers became active. The list of active drawables
    // must not follow, while TreeOrderLess must.
    early.transform().SetAsFirstSibling();
    EXPECT_EQ(engine.Active<Drawable>(), (std::vector<Drawable*>{&lateMarker, &earlyMarker}));
    EXPECT_TRUE(engine.TreeOrderLess(early, late));
    // A parent comes before its children in tree order.
    EXPECT_TRUE(engine.TreeOrderLess(root, early));

    // Switching off takes the marker off the list at once, with no frame in between. Destroying
    // the other one below shows only after a frame.
    late.SetActive(false);
    EXPECT_EQ(engine.Active<Drawable>(), (std::vector<Drawable*>{&earlyMarker}));
    engine.Destroy(early);
    harness.Frames(1);
    EXPECT_TRUE(engine.Active<Drawable>().empty());
}

class AppEvents final : public Component {
  public:
    std::vector<std::string>& out;
    explicit AppEvents(std::vector<std::string>& journal) : out(journal) {}
    void OnApplicationFocus(bool focused) override { out.push_back(focused ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { out.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { out.push_back("quit"); }
};

TEST(ObjectTree, ApplicationEventsReachComponentsAndHooks) {
    std::vector<std::string> calls;
    Harness harness;
    Engine& engine = harness.engine();
    engine.CreateObject("listener").AddComponent<AppEvents>(calls);
    engine.AddApplicationEventHook([&](ApplicationEvent event) {
        // Leaves out focus and resume on purpose, so "hook" appears in the list only next to a
        // pause or a quit.
        if (event == ApplicationEvent::Pause || event == ApplicationEvent::Quit) {
            calls.push_back("hook");
        }
    });
    for (const auto type : {InputEvent::Type::FocusLost, InputEvent::Type::Pause,
                            InputEvent::Type::Resume, InputEvent::Type::FocusGained}) {
        InputEvent event;
        event.type = type;
        // The four events queue up here and are handled in the one frame that follows, in the
        // order they were put in.
        harness.backend().Inject(event);
    }
    harness.Frames(1);
    // The hook comes after "pause", so components hear of an event before the hooks do.
    EXPECT_EQ(calls, (std::vector<std::string>{"blur", "pause", "hook", "resume", "focus"}));

    calls.clear();
    InputEvent close;
    close.type = InputEvent::Type::Quit;
    harness.backend().Inject(close);
    // Ten frames is only the upper limit. The queued close request must be handled within them.
    engine.Run(10);
    engine.NotifyQuit();  // a second notice changes nothing
    // One "quit" and one "hook", although the closing event and NotifyQuit both announced it.
    EXPECT_EQ(calls, (std::vector<std::string>{"quit", "hook"}));
}

}  // namespace
