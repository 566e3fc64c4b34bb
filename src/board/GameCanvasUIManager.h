#pragma once

#include <string>
#include <vector>

#include "context/SceneBound.h"
#include "platform/Component.h"
#include "types/TowerTypes.h"

namespace bv {

class LayoutLibrary;
class Log;
class Node;
class UITower;
class UITowerDropHandler;

// The board of the game screen, on the layout's "Board" node: the merge and fire positions with their
// background images (in index order), the trash bin, the creation button and the layer a held tower
// is drawn in. Fire positions sit beside the road, which differs per area, so the layout gives their
// places per scene (board.json "firePositions") and they are built here.
class GameCanvasUIManager : public Component, public SceneBound {
  public:
    GameCanvasUIManager(LayoutLibrary& layouts, Log& log) : layouts_(layouts), log_(log) {}

    std::vector<Node*> mergeArea, mergeAreaImage;
    std::vector<Node*> fireArea, fireAreaImage;
    Node* trash = nullptr;
    Node* towerSpawnerButton = nullptr;
    Node* dragLayer = nullptr;

    // The tower in a position: its first child that is a tower and still in the game.
    static UITower* TowerIn(const Node* position);
    int MergeIndexOf(const Node* position) const;
    int FireIndexOf(const Node* position) const;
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
