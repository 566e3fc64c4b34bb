#include "combat/Muzzle.h"

#include "combat/MultishotTowerFire.h"
#include "combat/TowerParts.h"
#include "combat/TowerRange.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyContact.h"
#include "platform/Node.h"

namespace bv {

void Muzzle::Awake() {
    // The zone can meet enemies in a physics step before this muzzle starts, so the tower's
    // component is looked for at once, and again on start.
    towerFire = FindTowerPart<MultishotTowerFire>(GetNode());
    AddTowerRangeZone(*this, range, *this);
}

void Muzzle::Start() {
    if (!towerFire) towerFire = FindTowerPart<MultishotTowerFire>(GetNode());
}

void Muzzle::OnTriggerEnter(const TriggerContact& contact) {
    if (!towerFire || !IsEnemyContact(contact)) return;
    if (auto* enemy = contact.otherNode->GetComponent<Enemy>()) towerFire->EnemyEntered(muzzleNum, *enemy);
}

void Muzzle::OnTriggerExit(const TriggerContact& contact) {
    if (towerFire) towerFire->EnemyLeft(muzzleNum, contact.other);
}

}  // namespace bv
