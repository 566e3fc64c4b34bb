#pragma once

#include <map>
#include <string>
#include <vector>

#include "board/BoardRecords.h"
#include "types/TowerTypes.h"

namespace bv {

class Node;

// One half of the board: the merge grid, where towers are made and merged, or the fire positions
// beside the road, where they shoot. The two halves are shown, locked, saved and walked by the same
// code; what tells them apart is written once here. The canvas manager owns both halves and fills
// the nodes from the layout; the position manager keeps the lock states and sprites, the tower
// manager saves the towers standing on them.
struct BoardSide {
    explicit BoardSide(PositionType kind);

    PositionType kind;
    const char* areaNode;   // the layout node whose children are the positions
    const char* imageNode;  // the layout node whose children are their background images
    const char* statesKey;  // the keyed store's record of the lock states
    const char* towersKey;  // the keyed store's record of the saved towers

    // Both in index order; a layout may give fewer images than positions.
    std::vector<Node*> positions;
    std::vector<Node*> images;
    std::map<int, PositionState> states;
    std::string normalSprite;
    std::string lockSprite;

    bool IsFire() const { return kind == PositionType::Fire; }
    int Count() const { return static_cast<int>(positions.size()); }
    // -1 for a node that is not one of this side's positions.
    int IndexOf(const Node* position) const;
    Node* ImageAt(int index) const;
};

}  // namespace bv
