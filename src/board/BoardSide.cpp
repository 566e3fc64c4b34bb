/*
 * Derives the node names, store keys and sprites of a board half from its kind, and looks up
 * positions and images by index. A kind other than Fire gets the merge values.
 */
#include "board/BoardSide.h"

namespace bv {

// The names are the saved profiles' and the layout's: they never change.
BoardSide::BoardSide(PositionType kind)
    : kind(kind),
      areaNode(kind == PositionType::Fire ? "fireArea" : "mergeArea"),
      imageNode(kind == PositionType::Fire ? "fireAreaImage" : "mergeAreaImage"),
      statesKey(kind == PositionType::Fire ? "FirePositionsState" : "MergePositionsState"),
      towersKey(kind == PositionType::Fire ? "TowerFirePositions" : "TowerMergePositions"),
      normalSprite(kind == PositionType::Fire ? "slot/fire" : "slot/merge"),
      lockSprite("slot/locked") {}

int BoardSide::IndexOf(const Node* position) const {
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (positions[i] == position) return static_cast<int>(i);
    return -1;
}

// A null result is normal for a valid position index, because images may be shorter than
// positions; callers must check it.
Node* BoardSide::ImageAt(int index) const {
    return index >= 0 && index < static_cast<int>(images.size()) ? images[static_cast<std::size_t>(index)]
                                                                 : nullptr;
}

}  // namespace bv
