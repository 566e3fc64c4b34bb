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
    // An enemy whose wave already ended (another one reached the end in the same step and the
    // road was cleared) cannot lose the level a second time.
    const Enemy* enemy = contact.otherNode ? contact.otherNode->GetComponent<Enemy>() : nullptr;
    if (!enemy || !enemy->Exists()) return;
    SessionState& game = spawner_.Scene().session;
    if (game.LevelEnded) return;
    game.LevelFailed();
    spawner_.DestroyAllEnemies();
}

}  // namespace bv
