/*
 * Plays scripted presses, moves and releases into a World's pointer and checks which node handlers
 * run and in what order. The components record calls as words in one vector held by the Board
 * fixture, so a test can compare a whole gesture with a flat list. Board sets up two drop slots
 * with a draggable tower on the first; the tests outside the fixture build their own World for
 * buttons and hit order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/World.h"

namespace bv {
namespace {

struct Draggable : Component, PointerHandler {
    std::vector<std::string>* out;
    explicit Draggable(std::vector<std::string>* o) : out(o) {}
    void OnPointerDown(const PointerEvent&) override { out->push_back("down"); }
    void OnBeginDrag(const PointerEvent&) override {
        out->push_back("begin");
        GetNode().raycastTarget = false;  // so the target below receives the drop
    }
    void OnDrag(const PointerEvent& e) override {
        // Runs of drag events fold into one entry, so the expected list does not depend on how
        // many moves a gesture has.
        if (out->empty() || out->back() != "drag") out->push_back("drag");
        GetNode().SetWorldPosition(e.position);
    }
    void OnEndDrag(const PointerEvent&) override {
        out->push_back("end");
        GetNode().raycastTarget = true;
    }
    void OnPointerUp(const PointerEvent&) override { out->push_back("up"); }
    void OnPointerClick(const PointerEvent&) override { out->push_back("click"); }
};

struct Slot : Component, DropHandler {
    std::vector<std::string>* out;
    explicit Slot(std::vector<std::string>* o) : out(o) {}
    void OnDrop(const PointerEvent&) override { out->push_back("drop:" + GetNode().name); }
};

struct Board : ::testing::Test {
    Log log;
    // Declared before w, so it is destroyed after it: the components in the world keep raw
    // pointers to this vector.
    std::vector<std::string> out;
    World w{log};
    Node* slotA;
    Node* slotB;
    Node* tower;
    void SetUp() override {
        slotA = &MakeSlot("A", {-2, 0});
        slotB = &MakeSlot("B", {2, 0});
        tower = &slotA->CreateChild("tower");
        tower->size = {0.8f, 0.8f};
        tower->raycastTarget = true;
        tower->AddComponent<Draggable>(&out);
    }
    Node& MakeSlot(const std::string& name, Vec2 at) {
        Node& s = w.SceneRoot().CreateChild(name);
        s.SetLocalPosition(at);
        s.size = {1, 1};
        s.raycastTarget = true;
        s.dropTarget = DropTargetPart{};
        s.AddComponent<Slot>(&out);
        return s;
    }
    void Drag(Vec2 from, Vec2 to) {
        w.Pointer().Press(from);
        // Quarter steps: from x = -2 to 2 the pointer stops at -1, 0, 1 and 2, so it is already
        // over the target when released.
        for (int i = 1; i <= 4; ++i) w.Pointer().Move(from + (to - from) * (i / 4.0f));
        w.Pointer().Release(to);
    }
};

TEST_F(Board, DragDeliversDropBeforeEndDragThenRelease) {
    Drag({-2, 0}, {2, 0});
    // The exact match also shows that a drag ends without a click and that slot A gets no drop.
    EXPECT_EQ(out, (std::vector<std::string>{"down", "begin", "drag", "drop:B", "end", "up"}));
}

TEST_F(Board, ATapWithoutMovementClicks) {
    w.Pointer().Press({-2, 0});
    w.Pointer().Move({-1.95f, 0});  // under the drag threshold
    w.Pointer().Release({-1.95f, 0});
    EXPECT_EQ(out, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(Board, DisabledDropTargetReceivesNothing) {
    slotB->dropTarget->enabled = false;
    Drag({-2, 0}, {2, 0});
    EXPECT_EQ(std::count(out.begin(), out.end(), "drop:B"), 0);
    EXPECT_EQ(out.back(), "up");
}

TEST_F(Board, HiddenNodesAreNotHit) {
    // Only the slot is switched off; the tower is its child and has to become unhittable with it.
    slotA->SetActive(false);
    w.Pointer().Press({-2, 0});
    w.Pointer().Release({-2, 0});
    EXPECT_TRUE(out.empty());
}

TEST(Pointer, ButtonClicksOnlyWhenReleasedOverItAndInteractable) {
    Log log;
    World w(log);
    Node& b = w.SceneRoot().CreateChild("button");
    b.size = {2, 1};
    b.raycastTarget = true;
    b.button = ButtonPart{};
    int clicks = 0;
    b.button->onClick.push_back([&] { ++clicks; });
    w.Pointer().Press({0, 0});
    EXPECT_TRUE(b.button->pressed);
    w.Pointer().Release({0, 0});
    EXPECT_FALSE(b.button->pressed);
    w.Pointer().Press({0, 0});
    w.Pointer().Move({5, 5});
    w.Pointer().Release({5, 5});  // slid off: no click
    b.button->interactable = false;
    w.Pointer().Press({0, 0});
    w.Pointer().Release({0, 0});
    // Checked once for three gestures: the tap counts, the slide to (5, 5) and the tap while not
    // interactable do not.
    EXPECT_EQ(clicks, 1);
}

TEST(Pointer, FrontMostNodeIsHitFirst) {
    Log log;
    World w(log);
    Node& back = w.SceneRoot().CreateChild("back");
    back.size = {4, 4};
    back.raycastTarget = true;
    Node& front = w.SceneRoot().CreateChild("front");
    front.size = {1, 1};
    front.raycastTarget = true;
    // Neither z has been set, so the node created later wins.
    EXPECT_EQ(w.Pointer().HitTest({0, 0}), &front);
    front.z = -1;  // drawn below now
    EXPECT_EQ(w.Pointer().HitTest({0, 0}), &back);
    // Inside the back node's half size of 2 but outside the front one's 0.5, so z plays no part
    // here.
    EXPECT_EQ(w.Pointer().HitTest({1.5f, 1.5f}), &back);
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

// A node held under the finger that leaves the game and is freed is let go of: the rest of the
// gesture reaches nothing freed (the sanitizer build checks the memory).
TEST_F(Board, AHeldNodeThatIsFreedIsLetGoOf) {
    for (bool dragging : {false, true}) {
        Node* held = &slotA->CreateChild("held");
        held->size = {0.8f, 0.8f};
        held->raycastTarget = true;
        // Puts the node in front of the tower at the same spot, so the press lands on this one.
        held->z = 1;
        held->AddComponent<Draggable>(&out);
        out.clear();
        w.Pointer().Press(slotA->WorldPosition());
        if (dragging) w.Pointer().Move(slotA->WorldPosition() + Vec2{0.5f, 0});
        held->Destroy();
        w.Frame(kSimFrame);  // freed at the frame's end
        w.Pointer().Move(slotB->WorldPosition());
        w.Pointer().Release(slotB->WorldPosition());
        // Shows the press did reach a handler; without it, the missing "up" would prove nothing.
        EXPECT_EQ(out.front(), "down");
        EXPECT_EQ(std::count(out.begin(), out.end(), "up"), 0) << "nothing reaches the freed node";
        EXPECT_FALSE(w.Pointer().IsDown());
    }
}

}  // namespace
}  // namespace bv
