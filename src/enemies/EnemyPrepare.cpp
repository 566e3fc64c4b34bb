#include "enemies/EnemyPrepare.h"

#include "enemies/Enemy.h"
#include "platform/Node.h"
#include "platform/World.h"

namespace bv {

void EnemyPrepare::Awake() {
    ZoneDesc desc;
    desc.node = &GetNode();
    desc.shape.kind = ZoneShape::Kind::Box;
    desc.shape.size = GetNode().size;
    desc.mask = Enemy::kZoneLayer;
    desc.listener = this;
    zone_ = GetWorld().Zones().Add(desc);
}

void EnemyPrepare::OnTriggerEnter(const TriggerContact& contact) {
    if (!contact.otherTag || *contact.otherTag != Enemy::kTag || !contact.otherNode) return;
    if (auto* enemy = contact.otherNode->GetComponent<Enemy>()) enemy->SetIsDetectable(true);
}

}  // namespace bv
