/*
 * Checks the help shown while a tower is held: marks on positions that would take it, a circle for
 * its firing range, and a shake of a position that refuses it. The helpers press and move the
 * pointer without letting go, then read the hint nodes to see what a player would see. Marks must
 * follow the board during the hold and be gone when it ends, however it ends. The range circle is
 * compared with the trigger zone the placed tower really gets.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "board/BoardFixture.h"
#include "board/DropHints.h"
#include "board/TowerTemplates.h"
#include "platform/TriggerZones.h"

namespace bv::testing {
namespace {

// Free stands for an open empty position, Merge for one holding an equal tower.
enum class Shown { None, Free, Merge };

// Turns the value into a word so that a failed comparison prints readable text. Callers wrap one
// side in std::string to compare contents and not pointers.
const char* Name(Shown s) {
    return s == Shown::Merge ? "merge" : (s == Shown::Free ? "free" : "none");
}

class DropHintsTest : public BoardTest {
  protected:
    DropHints& Hints() { return *Canvas().GetNode().GetComponent<DropHints>(); }
    // What a position's mark shows, read from its node as the renderer does.
    Shown MarkOf(Node& position) {
        // The expectation only records a missing hint and goes on, so the test on the next line is
        // still needed before the pointer is used. A missing hint then reads as None.
        const Node* hint = Hints().HintOf(&position);
        EXPECT_NE(hint, nullptr) << position.name;
        if (!hint || !hint->ActiveInHierarchy()) return Shown::None;
        const std::string& sprite = hint->image->sprite;
        // Finding the prefix at index 0 means the name starts with it. An active hint with any
        // other sprite counts as Free.
        return sprite.rfind("hint/merge", 0) == 0 ? Shown::Merge : Shown::Free;
    }
    // Covers every position on both sides, so it also catches marks on positions a test does not
    // name.
    int MarkedCount() {
        int n = 0;
        for (BoardSide* side : Canvas().Sides())
            for (Node* p : side->positions) n += MarkOf(*p) != Shown::None;
        return n;
    }
    bool RangeShown() { return Hints().RangeHint()->ActiveInHierarchy(); }
    // Press on a position and carry the pointer to another, without letting go.
    void Hold(Node& from, Node& over) {
        // Eight equal steps imitate a finger on its way instead of one jump; the last has factor
        // 8/8 and lands exactly on the target. The pointer stays down, so the caller must release
        // it.
        auto& pointer = GetWorld().Pointer();
        Vec2 a = from.WorldPosition(), b = over.WorldPosition();
        pointer.Press(a);
        for (int i = 1; i <= 8; ++i) pointer.Move(a + (b - a) * (static_cast<float>(i) / 8));
    }
    // The same movement towards a bare point, for targets that are not a position, such as the
    // trash or empty screen.
    void HoldAt(Node& from, Vec2 b) {
        auto& pointer = GetWorld().Pointer();
        Vec2 a = from.WorldPosition();
        pointer.Press(a);
        for (int i = 1; i <= 8; ++i) pointer.Move(a + (b - a) * (static_cast<float>(i) / 8));
    }
    // A point of the screen no position, button or tower covers (between road and board).
    static Vec2 Nowhere() { return {0.0f, -1.7f}; }
};

TEST_F(DropHintsTest, AHeldTowerMarksEqualTowersAndFreeOpenPositionsOnly) {
    Start(6);
    Towers().ChangeActiveTower(TowerRace::Poison, TowerType::Tower1);
    OpenFire({4, 6});
    Positions().ChangeFireState({10}, PositionState{true, true});  // shown, locked
    Put(MergePos(0), 2);
    Put(MergePos(1), 2);                     // equal: a merge
    Put(MergePos(2), 3);                     // same kind, another level
    Put(MergePos(3), 2, TowerRace::Poison);  // same level, another kind
    Put(FirePos(4), 2);                      // equal, firing
    Put(MergePos(9), 2);                     // equal, but its position is locked

    // Each row is one reason for a mark or for none. Merge positions 5 to 7 are free as well but
    // not listed; the total below covers them with 5 free merge positions, 1 free fire position
    // and 2 merges.
    struct Case {
        Node* position;
        Shown expected;
    } cases[] = {
        {&MergePos(0), Shown::None},  // where the tower comes from
        {&MergePos(1), Shown::Merge}, {&MergePos(2), Shown::None}, {&MergePos(3), Shown::None},
        {&MergePos(4), Shown::Free},  {&MergePos(8), Shown::Free}, {&MergePos(9), Shown::None},
        {&MergePos(14), Shown::None}, {&FirePos(4), Shown::Merge}, {&FirePos(6), Shown::Free},
        {&FirePos(10), Shown::None},  // locked
        {&FirePos(0), Shown::None},   // hidden
    };
    auto expectMarks = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const Case& c : cases)
            EXPECT_EQ(Name(MarkOf(*c.position)), std::string(Name(c.expected)))
                << (Canvas().IsFirePosition(c.position) ? "fire " : "merge ") << c.position->name;
        // Merge 4..8 and fire 6 free, merge 1 and fire 4 equal: nothing else.
        EXPECT_EQ(MarkedCount(), 8);
    };

    EXPECT_EQ(MarkedCount(), 0) << "nothing is marked before a tower is held";
    GetWorld().Pointer().Press(MergePos(0).WorldPosition());
    expectMarks("pressed");
    // Leaves the starting position and runs one frame, to show that the marks depend on the tower
    // held and not on where the finger is.
    GetWorld().Pointer().Move(MergePos(0).WorldPosition() + Vec2{0, 0.6f});
    Advance(1.0 / 60);
    expectMarks("dragged");

    // A tower that merges away elsewhere while this one is held frees its place at once.
    Towers().TowerMerger(*MergeTower(2), *MergeTower(1));
    // The call merges two other towers directly, although their levels are 3 and 2. No frame runs
    // in between, so the mark has to change within the call itself.
    EXPECT_EQ(Name(MarkOf(MergePos(1))), std::string("free"));
    GetWorld().Pointer().Release(Nowhere());
}

TEST_F(DropHintsTest, MarksClearHoweverTheHoldEnds) {
    struct Ending {
        const char* what;
        // A function and not a stored point, because the nodes it reads exist only after Start has
        // run for that pass.
        std::function<Vec2()> where;  // let go there; null: a tap on the tower
        bool overFire;
    };
    const Ending endings[] = {
        {"tapped, never dragged", nullptr, false},
        {"put on a free position", [this] { return MergePos(5).WorldPosition(); }, false},
        {"put on a free fire position", [this] { return FirePos(6).WorldPosition(); }, true},
        {"merged", [this] { return MergePos(1).WorldPosition(); }, false},
        {"swapped", [this] { return MergePos(2).WorldPosition(); }, false},
        {"swapped with a firing tower", [this] { return FirePos(4).WorldPosition(); }, true},
        {"thrown away", [this] { return Canvas().trash->WorldPosition(); }, false},
        {"let go over nothing", [] { return Nowhere(); }, false},
        {"refused by a locked position", [this] { return MergePos(12).WorldPosition(); }, false},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.what);
        // The board is laid out again for every ending, since most of them move or remove the
        // tower in position 0.
        Start(6);
        OpenFire({4, 6});
        Put(MergePos(0), 2);
        Put(MergePos(1), 2);
        Put(MergePos(2), 3);
        Put(FirePos(4), 4);
        auto& pointer = GetWorld().Pointer();
        // An empty function converts to false, which selects the tap: press and release on the
        // same spot with no move.
        Vec2 to = e.where ? e.where() : MergePos(0).WorldPosition();
        if (e.where)
            HoldAt(MergePos(0), to);
        else
            pointer.Press(to);
        // Without this the later checks for zero would also pass if marks never appeared.
        ASSERT_GT(MarkedCount(), 0);
        // The circle appears over an open fire position whether it is free (6) or holds a tower to
        // swap with (4).
        EXPECT_EQ(RangeShown(), e.overFire);
        pointer.Release(to);
        EXPECT_EQ(MarkedCount(), 0) << "as the finger lifts";
        EXPECT_FALSE(RangeShown());
        // Longer than a merge or a swap takes, so a mark set again by a tower that lands late
        // would be seen.
        Advance(0.6);
        EXPECT_EQ(MarkedCount(), 0) << "and once the board has settled";
        EXPECT_FALSE(RangeShown());
    }
}

TEST_F(DropHintsTest, MarksClearWhenTheHeldTowerLeavesTheGameUnderTheFinger) {
    Start(6);
    UITower& held = Put(MergePos(0), 2);
    GetWorld().Pointer().Press(MergePos(0).WorldPosition());
    ASSERT_GT(MarkedCount(), 0);
    // The node goes away while the pointer is still down, so no release tells the hints to clear;
    // one frame must be enough for them to notice.
    held.GetNode().Destroy();  // as a refresh replaces it
    Advance(1.0 / 60);
    EXPECT_EQ(MarkedCount(), 0);
    // Ends a hold whose tower no longer exists.
    GetWorld().Pointer().Release(MergePos(0).WorldPosition());
}

TEST_F(DropHintsTest, OverAnOpenFirePositionTheRangeShownIsTheRangeTheTowerShootsInto) {
    Start(6);
    OpenFire({4});
    Positions().ChangeFireState({10}, PositionState{true, true});
    Put(MergePos(0), 1);

    Hold(MergePos(0), MergePos(5));
    EXPECT_FALSE(RangeShown()) << "over a merge position";
    // Carries on the same hold from merge position 5 to fire position 10, without a new press.
    for (int i = 1; i <= 8; ++i)
        GetWorld().Pointer().Move(MergePos(5).WorldPosition() +
                                  (FirePos(10).WorldPosition() - MergePos(5).WorldPosition()) * (i / 8.0f));
    EXPECT_FALSE(RangeShown()) << "over a locked fire position";
    for (int i = 1; i <= 8; ++i)
        GetWorld().Pointer().Move(FirePos(10).WorldPosition() +
                                  (FirePos(4).WorldPosition() - FirePos(10).WorldPosition()) * (i / 8.0f));
    // Stops here if no circle is shown, as its size would mean nothing.
    ASSERT_TRUE(RangeShown());
    const Node& range = *Hints().RangeHint();
    const Vec2 centre = FirePos(4).WorldPosition();
    EXPECT_EQ(range.WorldPosition(), centre);
    // Half the width in world units, so the scale of the parents has to be included: a width of 4
    // at world scale 0.5 would give a radius of 1. The equal sides checked next make the width
    // valid in every direction.
    const float drawn = range.size.x * range.WorldScale().x / 2;
    EXPECT_FLOAT_EQ(range.size.x, range.size.y);

    // Put down there, the tower's own range zone reaches exactly as far as the circle drawn.
    GetWorld().Pointer().Release(centre);
    ASSERT_NE(FireTower(4), nullptr);
    Advance(0.1);
    // Counts the zones covering a point the given distance to the right of the position.
    auto zonesAt = [&](float distance) {
        return GetWorld().Zones().QueryPoint(centre + Vec2{distance, 0}).size();
    };
    // One point just inside the circle and one just outside bracket the edge, so the zone may
    // differ from the drawing by at most 0.02. The outer check needs zero, so no other zone may
    // reach that spot.
    EXPECT_GT(zonesAt(drawn - 0.02f), 0u);
    EXPECT_EQ(zonesAt(drawn + 0.02f), 0u);
}

TEST_F(DropHintsTest, ATowerLetGoOverALockedPositionFliesBackAndThatPositionShakes) {
    Start(6);
    Put(MergePos(0), 1);
    // Position 12 is locked and refuses the tower; 13 is locked too and shows that only the
    // refusing one moves.
    Node& lockedImage = *Canvas().mergeAreaImage[12];
    Node& otherImage = *Canvas().mergeAreaImage[13];
    const Vec2 rest = lockedImage.LocalPosition(), otherRest = otherImage.LocalPosition();

    Drag(MergePos(0), MergePos(12));
    ASSERT_NE(MergeTower(0), nullptr) << "it flew back";
    float furthest = 0;
    // Samples 20 frames, a third of a second, and keeps the largest sideways distance, since a
    // single frame could catch the shake near its middle.
    for (int i = 0; i < 20; ++i) {
        Advance(1.0 / 60);
        furthest = std::max(furthest, std::abs(lockedImage.LocalPosition().x - rest.x));
        EXPECT_FLOAT_EQ(lockedImage.LocalPosition().y, rest.y);
        EXPECT_EQ(otherImage.LocalPosition(), otherRest);
    }
    EXPECT_GT(furthest, 0.05f);
    Advance(0.5);
    // Compared exactly, so repeated refusals cannot make the image drift away from its place.
    EXPECT_EQ(lockedImage.LocalPosition(), rest) << "it settles where it stood";

    // Over nothing the tower flies back and nothing shakes.
    std::vector<Vec2> before;
    // Stores the images of both sides in one flat list. The loop below walks them in the same
    // order, with k starting again at 0 each frame, so every image meets its own old place.
    for (BoardSide* side : Canvas().Sides())
        for (Node* image : side->images) before.push_back(image->LocalPosition());
    HoldAt(MergePos(0), Nowhere());
    GetWorld().Pointer().Release(Nowhere());
    ASSERT_NE(MergeTower(0), nullptr);
    for (int i = 0; i < 10; ++i) {
        Advance(1.0 / 60);
        std::size_t k = 0;
        for (BoardSide* side : Canvas().Sides())
            for (Node* image : side->images) EXPECT_EQ(image->LocalPosition(), before[k++]);
    }
}

}  // namespace
}  // namespace bv::testing
