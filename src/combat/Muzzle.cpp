#include "combat/Muzzle.h"

#include "combat/EnemyContact.h"
#include "combat/MultishotTowerFire.h"
#include "combat/TowerParts.h"
#include "enemies/Enemy.h"
#include "platform/Node.h"
#include "platform/World.h"

namespace bv {

void Muzzle::Awake() {
    // The zone can meet enemies in a physics step before this muzzle starts, so the tower's
    // component is looked for at once, and again on start.
    towerFire = FindTowerPart<MultishotTowerFire>(GetNode());
    ZoneDesc desc;
    desc.node = &GetNode();
    desc.shape.kind = ZoneShape::Kind::Circle;
    desc.shape.radius = range;
    desc.layer = kZoneLayer;
    desc.mask = Enemy::kZoneLayer;
    desc.listener = this;
    GetWorld().Zones().Add(desc);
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
