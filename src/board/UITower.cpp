/*
 * Keeps a tower's level badge, fire flag and scale together, and lets TowerRef tell whether a
 * tower still exists. The scale methods work from OriginalScale, which Awake records.
 */
#include "board/UITower.h"

#include <string>

#include "board/TowerGeneral.h"
#include "platform/Node.h"

namespace bv {

TowerRef::TowerRef(UITower* tower) : tower_(tower), alive_(tower ? tower->alive_ : nullptr) {}

UITower* TowerRef::Get() const {
    // The weak pointer is tested first: once the tower is freed, tower_ dangles and its node must
    // not be read.
    if (!tower_ || alive_.expired()) return nullptr;
    if (tower_->GetNode().IsDestroyed()) return nullptr;
    return tower_;
}

void UITower::Awake() {
    itower = GetNode().GetComponent<TowerGeneral>();
    OriginalScale = GetNode().LocalScale();
    if (!levelText) levelText = GetNode().Find("levelText");
}

void UITower::SetMergeLevel(int level) {
    mergeLevel = level;
    if (levelText) {
        if (!levelText->text) levelText->text = TextPart{};
        levelText->text->term.clear();
        levelText->text->text = std::to_string(level);
        levelText->Touch();
    }
    if (itower) itower->SetMergeLevel(level);
}

void UITower::ScaleUp() {
    // Multiplies the current scale: 1.2 in a fire position becomes 1.68. ScaleDown assigns from
    // OriginalScale instead, so repeated pick-ups do not add up.
    GetNode().SetLocalScale(GetNode().LocalScale() * TowerDragScaleConst);
    GetNode().Touch();
}

void UITower::ScaleDown() {
    bool large = doFire || IsMerging;
    GetNode().SetLocalScale(large ? OriginalScale * TowerFireScaleConst : OriginalScale);
    GetNode().Touch();
}

void UITower::InitializedInFirePosition() {
    doFire = true;
    GetNode().SetLocalScale(OriginalScale * TowerFireScaleConst);
    GetNode().Touch();
}

}  // namespace bv
