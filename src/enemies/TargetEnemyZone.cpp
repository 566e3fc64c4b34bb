#include "enemies/TargetEnemyZone.h"

#include "context/SessionState.h"
#include "enemies/Enemy.h"
#include "enemies/EnemySpawner.h"
#include "platform/Node.h"
#include "platform/World.h"

namespace bv {

void TargetEnemyZone::OnTriggerEnter(const TriggerContact& contact) {
    GetWorld().log.Info("ENEMY ZONE");
    if (!contact.otherTag || *contact.otherTag != Enemy::kTag) return;
    SessionState& game = spawner_.Scene().session;
    if (game.LevelEnded) return;
    game.LevelFailed();
    spawner_.DestroyAllEnemies();
}

}  // namespace bv
