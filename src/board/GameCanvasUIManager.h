#pragma once

#include <array>
#include <string>
#include <vector>

#include "board/BoardSide.h"
#include "context/SceneBound.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Geometry.h"
#include "types/TowerTypes.h"

namespace bv {

class LayoutLibrary;
class Log;
class Node;
class UITower;
class UITowerDropHandler;

// The board of the game screen, on the layout's "Board" node: its two halves (the merge and fire
// positions with their background images, in index order), the trash bin, the creation button and
// the layer a held tower is drawn in. Fire positions sit beside the road, which differs per area, so
// the layout gives their places per scene (board.json "firePositions") and they are built here.
class GameCanvasUIManager : public Component, public SceneBound {
  public:
    GameCanvasUIManager(LayoutLibrary& layouts, Log& log) : layouts_(layouts), log_(log) {}

    BoardSide merge{PositionType::Merge};
    BoardSide fire{PositionType::Fire};
    // The halves under the names the rest of the game uses.
    std::vector<Node*>& mergeArea = merge.positions;
    std::vector<Node*>& mergeAreaImage = merge.images;
    std::vector<Node*>& fireArea = fire.positions;
    std::vector<Node*>& fireAreaImage = fire.images;
    Node* trash = nullptr;
    Node* towerSpawnerButton = nullptr;
    Node* dragLayer = nullptr;

    // For the views that follow the board; no rule listens. A tower was picked up; the held tower
    // was dragged to a point; it was let go at a point, whatever then became of it; the towers
    // standing on the positions or the positions' locks changed (not while a tower is only carried
    // off: it is either put down or comes back).
    Event<UITower&> TowerPicked;
    Event<Vec2> HeldTowerMoved;
    Event<Vec2> TowerLetGo;
    Event<> BoardChanged;

    // The tower in a position: its first child that is a tower and still in the game.
    static UITower* TowerIn(const Node* position);
    // Merge first: every walk over the whole board goes in this order.
    std::array<BoardSide*, 2> Sides() { return {&merge, &fire}; }
    std::array<const BoardSide*, 2> Sides() const { return {&merge, &fire}; }
    int MergeIndexOf(const Node* position) const { return merge.IndexOf(position); }
    int FireIndexOf(const Node* position) const { return fire.IndexOf(position); }
    bool IsFirePosition(const Node* position) const { return FireIndexOf(position) >= 0; }
    bool IsMergePosition(const Node* position) const { return MergeIndexOf(position) >= 0; }
    PositionType KindOf(const Node* position) const;

    void Awake() override;

  private:
    void BuildFirePositions(const std::string& sceneName);
    void Collect();
    void AttachHandlers();
    LayoutLibrary& layouts_;
    Log& log_;
};

}  // namespace bv
