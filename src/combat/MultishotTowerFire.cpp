/*
 * Fires a volley from several muzzles in one routine. Muzzle components report enemies through
 * EnemyEntered and EnemyLeft, which keep one list per muzzle; Fire picks a target from each list
 * and launches from that muzzle's position. muzzleList, detectedEnemies and the routine's targets
 * share one index, so they must stay in step.
 */
#include "combat/MultishotTowerFire.h"

#include <algorithm>

#include "board/UITower.h"
#include "combat/FireSound.h"
#include "combat/FireTiming.h"
#include "combat/ITower.h"
#include "combat/Projectile.h"
#include "combat/TargetChoice.h"
#include "combat/TowerParts.h"
#include "context/AppContext.h"
#include "context/SceneContext.h"
#include "context/SessionState.h"
#include "economy_ui/AudioManager.h"
#include "enemies/Enemy.h"
#include "platform/Node.h"
#include "platform/World.h"

namespace bv {

void MultishotTowerFire::Awake() {
    anim = FindTowerAnimator(GetNode());
    itower = FindTowerPart<ITower>(GetNode());
    tower = FindTowerPart<UITower>(GetNode());
}

// The interval is read once here, so a later card upgrade does not change the pace of a tower
// already standing.
void MultishotTowerFire::Start() {
    StartRoutine(Fire(itower ? itower->FireInterval() : 1.0f));
}

SessionState& MultishotTowerFire::Game() const {
    return scene_.session;
}

// Grows both lists together, so the returned index is valid for each: the third muzzle added gets
// 2.
int MultishotTowerFire::AddMuzzle(Node& muzzle) {
    muzzleList.push_back(&muzzle);
    detectedEnemies.resize(muzzleList.size());
    return static_cast<int>(muzzleList.size()) - 1;
}

void MultishotTowerFire::ClearEnemiesQ() {
    for (auto& list : detectedEnemies) list.clear();
}

// An index with no list is ignored. The hit area is stored with the enemy because EnemyLeft has
// only that zone id to find the entry by.
void MultishotTowerFire::EnemyEntered(int muzzleNum, Enemy& enemy) {
    if (muzzleNum < 0 || static_cast<std::size_t>(muzzleNum) >= detectedEnemies.size()) return;
    detectedEnemies[static_cast<std::size_t>(muzzleNum)].push_back(
        DetectedEnemy{enemy.Ref(), enemy.HitArea()});
}

void MultishotTowerFire::EnemyLeft(int muzzleNum, ZoneId hitArea) {
    if (muzzleNum < 0 || static_cast<std::size_t>(muzzleNum) >= detectedEnemies.size()) return;
    auto& list = detectedEnemies[static_cast<std::size_t>(muzzleNum)];
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const DetectedEnemy& known) { return known.zone == hitArea; });
    if (it != list.end()) list.erase(it);
}

Routine MultishotTowerFire::Fire(float fireInterval) {
    std::vector<Enemy*> targets;
    for (;;) {
        if (Game().IsPlayPaused) {
            co_await Wait(kFirePausedLook);
            continue;
        }
        // The raw pointers are good for one pass only, since an enemy may be gone after a wait;
        // each pass therefore starts again from nulls.
        targets.assign(detectedEnemies.size(), nullptr);
        bool any = false;
        for (std::size_t i = 0; i < detectedEnemies.size(); ++i) {
            if (detectedEnemies[i].empty() || !tower || !tower->doFire) continue;
            // This can be null even for a filled list, when its first entry was a gone enemy.
            // Muzzles choose independently, so two whose zones overlap may shoot the same enemy.
            targets[i] = ChooseTarget(detectedEnemies[i]);
            any = any || targets[i];
        }
        if (!any) {
            co_await Wait(kFireIdleLook);
            continue;
        }
        if (anim) anim->SetTrigger("Attack");
        for (std::size_t i = 0; i < targets.size(); ++i)
            if (targets[i] && itower && i < muzzleList.size())
                Projectile::Launch(scene_.app.layouts, GetWorld(), projectile, muzzleList[i]->WorldPosition(),
                                   *targets[i], *itower);
        // One clip for the whole volley, however many muzzles fired. It does not go through
        // FireSound, so resistance and shields do not change it.
        PlayOnMiddleChannel(scene_.app.audio, AudioManager::singleTarget);
        co_await Wait(fireInterval);
    }
}

}  // namespace bv
