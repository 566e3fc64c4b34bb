#pragma once

#include <string>
#include <vector>

#include "board/TowerTypes.h"
#include "platform/Component.h"

namespace bv {

class Node;
class UITower;
class UITowerDropHandler;

// The board of the game screen, on the layout's "Board" node: the merge and fire positions with their
// background images (in index order), the trash bin, the creation button and the layer a held tower
// is drawn in. Fire positions sit beside the road, which differs per area, so the layout gives their
// places per scene (board.json "firePositions") and they are built here.
class GameCanvasUIManager : public Component {
  public:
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
    void OnDestroy() override;

  private:
    void BuildFirePositions(const std::string& sceneName);
    void Collect();
    void AttachHandlers();
    bool registered_ = false;
};

}  // namespace bv
