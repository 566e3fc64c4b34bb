/*
 * Runs a world frame by frame with a component that writes each callback's name to a list, then
 * compares that list with the expected order of calls. From there it covers the physics step count
 * over a second, when destroyed nodes really go, and what a scene change leaves behind. The last
 * test needs no world and checks how nodes combine positions through their parents.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/World.h"

namespace bv {
namespace {

struct Trace : Component {
    std::vector<std::string>* out;
    std::string name;
    Trace(std::vector<std::string>* o, std::string n) : out(o), name(std::move(n)) {}
    void Awake() override { out->push_back(name + ".Awake"); }
    void Start() override { out->push_back(name + ".Start"); }
    void FixedUpdate() override { out->push_back(name + ".Fixed"); }
    void Update() override {
        out->push_back(name + ".Update");
        // Each update starts one more routine, which waits a frame before it writes. A "Routine"
        // entry therefore belongs to the update of the frame before.
        StartRoutine(Step());
    }
    void LateUpdate() override { out->push_back(name + ".Late"); }
    void OnDestroy() override { out->push_back(name + ".Destroy"); }
    Routine Step() {
        co_await NextFrame();
        out->push_back(name + ".Routine");
    }
};

TEST(World, OneFrameRunsPhysicsUpdateRoutinesLateInOrder) {
    Log log;
    std::vector<std::string> out;  // outlives the world: components write here when they go
    World w(log);
    w.SceneRoot().CreateChild("a").AddComponent<Trace>(&out, "a");
    EXPECT_EQ(out, (std::vector<std::string>{"a.Awake"}));
    out.clear();
    w.Frame(kPhysicsStep);  // exactly one physics step
    // The first physics step comes before Start, and no routine entry appears yet because the one
    // just started is still waiting.
    EXPECT_EQ(out, (std::vector<std::string>{"a.Fixed", "a.Start", "a.Update", "a.Late"}));
    out.clear();
    w.Frame(kPhysicsStep / 2);  // not enough for a step: none
    EXPECT_EQ(out, (std::vector<std::string>{"a.Update", "a.Routine", "a.Late"}));
}

TEST(World, PhysicsStepsFollowAccumulatedTime) {
    Log log;
    std::vector<std::string> out;  // outlives the world: components write here when they go
    World w(log);
    w.SceneRoot().CreateChild("a").AddComponent<Trace>(&out, "a");
    int steps = 0;
    for (int i = 0; i < 60; ++i) {
        out.clear();
        w.Frame(kSimFrame);
        for (auto& s : out) steps += s == "a.Fixed";
    }
    EXPECT_EQ(steps, 50);  // one second of 1/60 s frames holds fifty 0.02 s steps
    // Sixty frames must add up to exactly one second of ticks, with nothing lost to rounding.
    EXPECT_EQ(w.Now(), kTicksPerSecond);
}

TEST(World, DestroyedNodesLeaveAtTheEndOfTheFrame) {
    Log log;
    std::vector<std::string> out;  // outlives the world: components write here when they go
    World w(log);
    Node& a = w.SceneRoot().CreateChild("a");
    a.AddComponent<Trace>(&out, "a");
    a.CreateChild("child").AddComponent<Trace>(&out, "child");
    w.Frame(kSimFrame);
    a.Destroy();
    EXPECT_TRUE(a.IsDestroyed());
    EXPECT_EQ(w.SceneRoot().Find("a"), nullptr);  // a marked node is gone for lookups
    // The marked node still sits in its parent's list until the next frame has run, although Find
    // already skips it.
    EXPECT_EQ(w.SceneRoot().Children().size(), 1u);
    out.clear();
    w.Frame(kSimFrame);
    EXPECT_EQ(w.SceneRoot().Children().size(), 0u);
    EXPECT_NE(std::find(out.begin(), out.end(), "child.Destroy"), out.end());
    EXPECT_NE(std::find(out.begin(), out.end(), "a.Destroy"), out.end());
}

TEST(World, ClearSceneKeepsPersistentManagersAndStopsSceneRoutines) {
    Log log;
    std::vector<std::string> out;  // outlives the world: components write here when they go
    World w(log);
    w.PersistentRoot().CreateChild("keeper").AddComponent<Trace>(&out, "keeper");
    w.SceneRoot().CreateChild("scene").AddComponent<Trace>(&out, "scene");
    w.Frame(kSimFrame);
    w.ClearScene();
    // Dropped here so that the scene's own farewell entries don't count; only calls made after the
    // change are checked.
    out.clear();
    w.Frame(kSimFrame);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    for (auto& s : out) EXPECT_EQ(s.rfind("keeper", 0), 0u) << s;
    EXPECT_NE(w.PersistentRoot().Find("keeper"), nullptr);
}

TEST(Node, WorldPositionFollowsParentScaleAndReparenting) {
    Node root("root");
    Node& a = root.CreateChild("a");
    a.SetLocalPosition({1, 2});
    a.SetLocalScale({2, 2});
    Node& b = a.CreateChild("b");
    b.SetLocalPosition({1, 1});
    // The parent's scale applies to the child's offset: (1, 2) + 2 * (1, 1) = (3, 4).
    EXPECT_EQ(b.WorldPosition(), (Vec2{3, 4}));
    Node& c = root.CreateChild("c");
    c.SetLocalPosition({-1, 0});
    // With true the world position is kept and the local one recomputed: (3, 4) - (-1, 0) = (4,
    // 4).
    b.SetParent(c, true);
    EXPECT_EQ(b.WorldPosition(), (Vec2{3, 4}));
    EXPECT_EQ(b.LocalPosition(), (Vec2{4, 4}));
    EXPECT_EQ(root.FindPath("c/b"), &b);
    EXPECT_EQ(root.FindPath("a/b"), nullptr);
}

}  // namespace
}  // namespace bv
