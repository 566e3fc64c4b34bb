/*
 * Exercises the plain drag handlers on nodes built by hand, the small value holders of a tower and
 * a tile, and a demo tower on the real board. Each test calls Start() before it uses the world. A
 * drag runs as press, move and release on the world's pointer, and its outcome is read from the
 * piece's parent, from drag state shared per world and from log lines.
 */
#include "board/BoardFixture.h"
#include "board/MergeTile.h"
#include "board/Tower.h"
#include "board/TowerDragHandler.h"
#include "board/TowerDropHandler.h"
#include "board/UITowerDragHandler.h"

namespace bv::testing {
namespace {

class SimpleDragTest : public BoardTest {
  protected:
    Node& Slot(const std::string& name, Vec2 at) {
        Node& n = GetWorld().SceneRoot().CreateChild(name);
        n.SetLocalPosition(at);
        n.size = {1, 1};
        n.raycastTarget = true;
        n.dropTarget = DropTargetPart{};
        n.AddComponent<TowerDropHandler>();
        return n;
    }
};

TEST_F(SimpleDragTest, ObjectMovesIntoAnEmptyTargetOnly) {
    Start();
    Node& full = Slot("slotFull", {0, 6});
    Node& a = Slot("slotA", {-4, 6});
    Node& b = Slot("slotB", {4, 6});
    full.CreateChild("occupant");
    Node& piece = a.CreateChild("piece");
    piece.size = {0.8f, 0.8f};
    piece.raycastTarget = true;
    piece.AddComponent<TowerDragHandler>();

    auto& pointer = GetWorld().Pointer();
    auto dragTo = [&](Node& to) {
        // The position is read at every press, so the second drag begins wherever the first one
        // left the piece.
        pointer.Press(piece.WorldPosition());
        pointer.Move(to.WorldPosition());
        pointer.Release(to.WorldPosition());
    };
    dragTo(b);
    EXPECT_EQ(piece.Parent(), &b);
    // The shared state still names the slot the drag began in, although the piece already hangs
    // under slotB.
    EXPECT_EQ(TowerDragHandler::SharedState(GetWorld()).startParent, &a);
    EXPECT_TRUE(log.Contains("Drop1: slotB"));
    EXPECT_TRUE(piece.raycastTarget) << "takes input again after the drag";
    // The simple pair puts nothing back: a full target leaves the object where it was let go.
    dragTo(full);
    EXPECT_EQ(piece.Parent(), &b);
    EXPECT_TRUE(log.Contains("Drop1: slotFull"));
    EXPECT_TRUE(log.Contains("Has Child"));
    int moved = 0;
    // Compares whole texts, so the "Drop1: ..." lines written for both drops add 0 and only a bare
    // "Drop" adds 1.
    for (const auto& line : log.Lines()) moved += line.text == "Drop";
    EXPECT_EQ(moved, 1) << "written only for the drop that took the object";
    EXPECT_TRUE(log.Contains("Drop"));
}

TEST_F(SimpleDragTest, HoldersKeepTheirValues) {
    Start();
    Node& n = GetWorld().SceneRoot().CreateChild("holder");
    Node& text = n.CreateChild("levelText");
    auto& tower = n.AddComponent<Tower>();
    tower.levelText = &text;
    tower.SetLevel(12);
    EXPECT_EQ(tower.Level(), 12);
    EXPECT_EQ(text.text->text, "12");
    auto& tile = n.AddComponent<MergeTile>();
    EXPECT_FALSE(tile.HasContainer());
    tile.AddContainer(&text);
    EXPECT_TRUE(tile.HasContainer());
    tile.RemoveContainer();
    EXPECT_FALSE(tile.HasContainer());
}

TEST_F(SimpleDragTest, DemoTowerOnlyPlaysItsAttack) {
    Start();
    UITower& t = Put(MergePos(0), 1);
    t.GetNode().GetComponent<UITowerDragHandler>()->demo = true;
    Drag(MergePos(0), MergePos(1));
    EXPECT_EQ(MergeTower(0), &t);
    EXPECT_EQ(MergeTower(1), nullptr);
    ASSERT_TRUE(t.GetNode().animator);
    // Exactly one trigger is expected, so an attack fired twice, or any second animation, fails
    // here.
    EXPECT_EQ(t.GetNode().animator->triggers, std::vector<std::string>{"Attack"});
    EXPECT_FALSE(Towers().DraggingTower);
}

}  // namespace
}  // namespace bv::testing
