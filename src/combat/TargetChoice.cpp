/*
 * Picks a tower's next target by a linear scan that also removes at most one stale entry.
 */
#include "combat/TargetChoice.h"

#include "enemies/Enemy.h"

namespace bv {

Enemy* ChooseTarget(std::vector<DetectedEnemy>& detectedEnemies) {
    Enemy* chosen = nullptr;
    for (auto it = detectedEnemies.begin(); it != detectedEnemies.end(); ++it) {
        Enemy* enemy = it->Get();
        if (!enemy) {
            // Erasing invalidates the iterator, so the scan must stop: with IDs 5, gone, 2 this
            // pass returns 5, and the next can find 2.
            detectedEnemies.erase(it);
            break;
        }
        if (!chosen || enemy->ID() < chosen->ID()) chosen = enemy;
    }
    return chosen;
}

}  // namespace bv
