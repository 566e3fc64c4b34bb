#include "combat/GeneralTowerFire.h"

#include <algorithm>

#include "board/UITower.h"
#include "combat/FireSound.h"
#include "combat/FireTiming.h"
#include "combat/ITower.h"
#include "combat/Projectile.h"
#include "combat/TargetChoice.h"
#include "combat/TowerParts.h"
#include "combat/TowerRange.h"
#include "context/AppContext.h"
#include "context/SceneContext.h"
#include "context/SessionState.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyContact.h"
#include "enemies/EnemySpawner.h"
#include "platform/Node.h"
#include "platform/World.h"

namespace bv {

void GeneralTowerFire::Awake() {
    anim = FindTowerAnimator(GetNode());
    itower = FindTowerPart<ITower>(GetNode());
    tower = FindTowerPart<UITower>(GetNode());
    rangeZone_ = AddTowerRangeZone(*this, range, *this);
}

void GeneralTowerFire::ClearEnemiesQ() {
    detectedEnemies.clear();
    GetWorld().Zones().TellStaysAgain(rangeZone_);
}

void GeneralTowerFire::Start() {
    // The interval is the card's at the moment the tower is put down; a later upgrade does not
    // change it for this tower.
    StartRoutine(Fire(itower ? itower->FireInterval() : 1.0f));
}

SessionState& GeneralTowerFire::Game() const {
    return scene_.session;
}

void GeneralTowerFire::OnTriggerStay(const TriggerContact& contact) {
    // Once an enemy is in the list, its stays change nothing until it leaves the range (an enemy
    // only drops out of the list by leaving or by going for good), so the zones stop telling them.
    for (const DetectedEnemy& known : detectedEnemies)
        if (known.zone == contact.other) {
            GetWorld().Zones().QuietStays(contact.self, contact.other);
            return;
        }
    if (!IsEnemyContact(contact)) return;
    Enemy* enemy = contact.otherNode->GetComponent<Enemy>();
    if (enemy && enemy->Exists() && enemy->IsDetectable()) {
        detectedEnemies.push_back(DetectedEnemy{enemy->Ref(), contact.other});
        GetWorld().Zones().QuietStays(contact.self, contact.other);
    }
}

void GeneralTowerFire::OnTriggerExit(const TriggerContact& contact) {
    if (detectedEnemies.empty()) return;
    auto it = std::find_if(detectedEnemies.begin(), detectedEnemies.end(),
                           [&](const DetectedEnemy& known) { return known.zone == contact.other; });
    if (it != detectedEnemies.end()) detectedEnemies.erase(it);
}

void GeneralTowerFire::PlayShotSound(const Enemy& target) {
    EnemyType levelType = scene_.spawner.GetCurrentLevelEnemyType(Game().CurrentLevelNumber());
    PlayOnMiddleChannel(scene_.app.audio, FireSound(tower->towerRace, levelType, target));
}

Routine GeneralTowerFire::Fire(float fireInterval) {
    for (;;) {
        SessionState& game = Game();
        if (game.IsPlayPaused) {
            co_await Wait(kFirePausedLook);
            continue;
        }
        if (detectedEnemies.empty() || !tower || !tower->doFire) {
            co_await Wait(kFireIdleLook);
            continue;
        }
        // A pass that only cleared out a gone enemy looks again at once.
        Enemy* target = ChooseTarget(detectedEnemies);
        if (!target) continue;
        if (anim) anim->SetTrigger("Attack");
        PlayShotSound(*target);
        if (itower)
            Projectile::Launch(scene_.app.layouts, GetWorld(), projectile, GetNode().WorldPosition(), *target,
                               *itower);
        float multiplier = game.SpeedMultiplier() > 0 ? game.SpeedMultiplier() : 1.0f;
        co_await Wait(fireInterval / multiplier);
    }
}

}  // namespace bv
