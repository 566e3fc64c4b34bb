/*
 * Makes the popup's three towers attack one after another, over and over, from a single routine
 * begun in Start.
 */
#include "tutorial/ShieldEnemyIntroPopup.h"

#include "platform/Node.h"

namespace bv {

void ShieldEnemyIntroPopup::Awake() {
    tower1 = GetNode().Find("tower1");
    tower2 = GetNode().Find("tower2");
    tower3 = GetNode().Find("tower3");
}

void ShieldEnemyIntroPopup::Start() {
    StartRoutine(Animate());
}

void ShieldEnemyIntroPopup::Attack(Node* tower) {
    if (tower && tower->animator) tower->animator->SetTrigger("Attack");
}

Routine ShieldEnemyIntroPopup::Animate() {
    for (;;) {
        co_await Wait(kAttackSeconds);
        // Tested once per round, so a round already begun plays out. The wait above keeps a hidden
        // popup from looping without a pause.
        if (!GetNode().ActiveInHierarchy()) continue;
        AttackTower1();
        co_await Wait(kAttackSeconds);
        AttackTower2();
        co_await Wait(kAttackSeconds);
        AttackTower3();
    }
}

}  // namespace bv
