#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Pointer.h"
#include "platform/Routine.h"
#include "platform/Time.h"
#include "platform/TriggerZones.h"
#include "platform/Tween.h"

namespace bv {

struct Camera {
    Vec2 position{0, 0};
    Vec2 shake{0, 0};  // displacement added while the camera shakes
    // Half the visible height in world units: the reference canvas, top to bottom.
    float orthographicSize = kReferenceHeightUnits / 2;
};

// Delivers the pointer to the scene tree in the order drag and drop relies on: press, begin drag
// (after a small movement), drag, drop on the target under the pointer, end drag, release, click.
class PointerInput {
  public:
    explicit PointerInput(World& world) : world_(world) {}
    void Press(Vec2 p);
    void Move(Vec2 p);
    void Release(Vec2 p);
    bool IsDown() const { return down_; }
    // The front-most node under p that takes pointer input, or null.
    Node* HitTest(Vec2 p) const;
    static constexpr float kDragThreshold = 0.1f;  // 10 px at the reference resolution
    // A node under the finger that is freed (removed from the game while held) is let go of.
    void Forget(const Node* n) {
        if (ev_.pressed == n) ev_.pressed = nullptr;
        if (ev_.dragged == n) ev_.dragged = nullptr;
    }

  private:
    Node* HandlerFor(Node* hit) const;
    // Who hears the drags of a press: the pressed node, or for a plain button the nearest handler
    // above it.
    Node* DragTargetFor(Node* pressed) const;
    World& world_;
    bool down_ = false;
    PointerEvent ev_;
};

// The running game: the scene tree, the main loop and the engine services every component shares.
// Tests build one and throw it away.
class World {
  public:
    explicit World(Log& log);
    ~World();
    World(const World&) = delete;

    Log& log;

    Node& Root() { return *root_; }
    // Survives scene changes (the managers that live for the whole process).
    Node& PersistentRoot() { return *persistent_; }
    // The current scene's objects; replaced on every scene change.
    Node& SceneRoot() { return *scene_; }
    // Removes the current scene at once (its components get OnDestroy) and gives an empty one.
    void ClearScene();

    Scheduler& Routines() { return scheduler_; }
    TriggerZones& Zones() { return zones_; }
    Tweens& Tweening() { return tweens_; }
    PointerInput& Pointer() { return pointer_; }
    Camera& MainCamera() { return camera_; }
    // The screen's size in pixels as the host reports it; the reference phone until it does.
    void SetScreenSize(int width, int height) {
        screenWidth_ = width > 0 ? width : screenWidth_;
        screenHeight_ = height > 0 ? height : screenHeight_;
    }
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }

    Ticks Now() const { return now_; }
    double TimeSeconds() const { return TicksToSeconds(now_); }
    std::uint64_t FrameCount() const { return frames_; }
    // The game time the current (or last) frame adds.
    Ticks FrameTicks() const { return frameTicks_; }
    bool InFrame() const { return inFrame_; }

    // One frame of the main loop: physics steps of 0.02 s as the accumulated time allows, Update,
    // routines, LateUpdate, tweens, then removal of destroyed objects. Input is delivered before.
    void Frame(Ticks dt);
    // The frame in its parts, as Frame runs them, for tools that time the physics step on its own:
    // BeginFrame(dt); while (PhysicsStepDue()) PhysicsStep(); FinishFrame(dt).
    void BeginFrame(Ticks dt);
    bool PhysicsStepDue();
    // FixedUpdate of every component, then the trigger zones and what they report.
    void PhysicsStep();
    void FinishFrame(Ticks dt);
    // Called at the very end of every frame (the stores commit here).
    std::vector<std::function<void()>> endOfFrame;

    // Internal: used by Node and Component.
    void RegisterComponent(Component* c);
    void UnregisterComponent(Component* c);
    void QueueDestroy(Node* n) { destroyQueue_.push_back(n); }
    void ForgetNode(const Node* n);
    void RemoveDestroyedNow();

  private:
    // Calls f for every enabled, live component of the list whose node is active in the hierarchy,
    // in the order they joined; drops those whose base version of the phase ran.
    template <std::uint8_t phase, class F>
    void ForEachLive(std::vector<Component*>& list, F&& f);

    std::unique_ptr<Node> root_;
    Node* persistent_ = nullptr;
    Node* scene_ = nullptr;
    Scheduler scheduler_;
    TriggerZones zones_;
    Tweens tweens_;
    PointerInput pointer_;
    Camera camera_;
    int screenWidth_ = kReferenceWidthPixels, screenHeight_ = kReferenceHeightPixels;
    Ticks now_ = 0;
    Ticks physicsAccumulator_ = 0;
    Ticks frameTicks_ = 0;
    std::uint64_t frames_ = 0;
    bool inFrame_ = false;
    // Every component in the order it joined, one list per phase; a component leaves a list when it
    // goes or has no work in that phase. Entries are cleared, not erased, so a loop in progress
    // keeps its place; the gaps close at the end of the frame.
    std::vector<Component*> fixedPhase_, updatePhase_, latePhase_;
    bool phaseGaps_ = false;
    std::vector<Component*> pendingStart_;
    std::vector<Node*> destroyQueue_;
};

}  // namespace bv
