/*
 * Marks an enemy as detectable when its hit area enters the zone; contacts with another tag or
 * without a node are ignored.
 */
#include "enemies/EnemyPrepare.h"

#include "enemies/Enemy.h"
#include "platform/Node.h"

namespace bv {

EnemyPrepare::EnemyPrepare() : RoadZone(Enemy::kZoneLayer) {}

void EnemyPrepare::OnTriggerEnter(const TriggerContact& contact) {
    if (!contact.otherTag || *contact.otherTag != Enemy::kTag || !contact.otherNode) return;
    if (auto* enemy = contact.otherNode->GetComponent<Enemy>()) enemy->SetIsDetectable(true);
}

}  // namespace bv
