#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/World.h"

namespace bv {
namespace {

using Trace = std::vector<std::string>;

// Components that each have work in some phases only, as most of the game's do.
struct Walker : Component {  // per physics step only, like an enemy's walk
    Trace* out;
    std::string name;
    Walker(Trace* o, std::string n) : out(o), name(std::move(n)) {}
    void FixedUpdate() override { out->push_back(name + ".Fixed"); }
};

struct Ticker : Component {  // per frame only
    Trace* out;
    std::string name;
    std::function<void()> then;
    Ticker(Trace* o, std::string n) : out(o), name(std::move(n)) {}
    void Update() override {
        out->push_back(name + ".Update");
        if (then) then();
    }
};

struct Checker : Component {  // after the frame's other updates, like the tutorial's check
    Trace* out;
    std::string name;
    Checker(Trace* o, std::string n) : out(o), name(std::move(n)) {}
    void LateUpdate() override { out->push_back(name + ".Late"); }
};

struct Busy : Component {  // everything
    Trace* out;
    std::string name;
    Busy(Trace* o, std::string n) : out(o), name(std::move(n)) {}
    void FixedUpdate() override { out->push_back(name + ".Fixed"); }
    void Update() override { out->push_back(name + ".Update"); }
    void LateUpdate() override { out->push_back(name + ".Late"); }
};

struct Idle : Component {};  // works only through routines and others' calls

// Puts a walker beside itself in its first physics step.
struct Spawner : Component {
    Trace* out;
    bool done = false;
    explicit Spawner(Trace* o) : out(o) {}
    void FixedUpdate() override {
        if (!std::exchange(done, true)) GetNode().CreateChild("spawned").AddComponent<Walker>(out, "spawned");
    }
};

// The work comes from a base class the component derives from.
struct FasterWalker : Walker {
    using Walker::Walker;
};

TEST(WorldPhases, EachComponentIsCalledInItsPhasesEveryFrameInTheOrderItJoined) {
    Log log;
    Trace out;  // outlives the world: components may write while they go
    World w(log);
    Node& scene = w.SceneRoot();
    scene.CreateChild("idle").AddComponent<Idle>();
    scene.CreateChild("a").AddComponent<Walker>(&out, "a");
    scene.CreateChild("b").AddComponent<Ticker>(&out, "b");
    scene.CreateChild("c").AddComponent<Checker>(&out, "c");
    scene.CreateChild("d").AddComponent<Busy>(&out, "d");
    scene.CreateChild("e").AddComponent<FasterWalker>(&out, "e");
    const Trace frame{"a.Fixed", "d.Fixed", "e.Fixed", "b.Update", "d.Update", "c.Late", "d.Late"};
    for (int k = 0; k < 4; ++k) {
        out.clear();
        w.Frame(kPhysicsStep);
        EXPECT_EQ(out, frame) << "frame " << k;
    }

    // A component switched off and on, or under a node switched off and on, picks up again.
    Node& a = *scene.Find("a");
    a.GetComponent<Walker>()->enabled = false;
    scene.Find("d")->SetActive(false);
    out.clear();
    w.Frame(kPhysicsStep);
    EXPECT_EQ(out, (Trace{"e.Fixed", "b.Update", "c.Late"}));
    a.GetComponent<Walker>()->enabled = true;
    scene.Find("d")->SetActive(true);
    out.clear();
    w.Frame(kPhysicsStep);
    EXPECT_EQ(out, frame);
}

TEST(WorldPhases, ComponentsJoinAndLeaveDuringPhasesAtTheSameMoments) {
    Log log;
    Trace out;
    World w(log);
    auto& keeper = w.PersistentRoot().CreateChild("keeper").AddComponent<Ticker>(&out, "keeper");
    Node& scene = w.SceneRoot();
    auto& first = scene.CreateChild("first").AddComponent<Ticker>(&out, "first");
    scene.CreateChild("doomed").AddComponent<Busy>(&out, "doomed");
    scene.CreateChild("spawner").AddComponent<Spawner>(&out);
    // One that joins during the physics step takes its step at once.
    w.Frame(kPhysicsStep);
    EXPECT_EQ(out, (Trace{"doomed.Fixed", "spawned.Fixed", "keeper.Update", "first.Update", "doomed.Update",
                          "doomed.Late"}));

    // Joins in the Update phase: it starts in the next frame, and from then on takes its turn after
    // those already there.
    first.then = [&, done = false]() mutable {
        if (!std::exchange(done, true)) scene.CreateChild("late").AddComponent<Busy>(&out, "late");
    };
    out.clear();
    w.Frame(kPhysicsStep);
    EXPECT_EQ(out, (Trace{"doomed.Fixed", "spawned.Fixed", "keeper.Update", "first.Update", "doomed.Update",
                          "doomed.Late"}));
    out.clear();
    w.Frame(kPhysicsStep);
    EXPECT_EQ(out, (Trace{"doomed.Fixed", "spawned.Fixed", "late.Fixed", "keeper.Update", "first.Update",
                          "doomed.Update", "late.Update", "doomed.Late", "late.Late"}));

    // A scene change from inside an update frees the scene's components at once; none of them is
    // called again, and the persistent ones go on.
    keeper.then = [&, done = false]() mutable {
        if (!std::exchange(done, true)) w.ClearScene();
    };
    out.clear();
    w.Frame(kPhysicsStep);
    EXPECT_EQ(out, (Trace{"doomed.Fixed", "spawned.Fixed", "late.Fixed", "keeper.Update"}));
    out.clear();
    w.Frame(kPhysicsStep);
    EXPECT_EQ(out, (Trace{"keeper.Update"}));
}

}  // namespace
}  // namespace bv
