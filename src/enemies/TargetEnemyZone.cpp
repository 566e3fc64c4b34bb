#include "enemies/TargetEnemyZone.h"

#include "enemies/Enemy.h"
#include "enemies/EnemySpawner.h"
#include "platform/Node.h"
#include "platform/World.h"
#include "session/GameManager.h"

namespace bv {

void TargetEnemyZone::OnTriggerEnter(const TriggerContact& contact) {
    GetWorld().log.Info("ENEMY ZONE");
    if (!contact.otherTag || *contact.otherTag != Enemy::kTag) return;
    auto* game = GetWorld().Get<GameManager>();
    if (!game || game->LevelEnded) return;
    game->LevelFailed();
    if (auto* spawner = GetWorld().Get<EnemySpawner>()) spawner->DestroyAllEnemies();
}

}  // namespace bv
