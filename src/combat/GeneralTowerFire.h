#pragma once

#include <string>
#include <vector>

#include "board/IFire.h"
#include "combat/DetectedEnemy.h"
#include "platform/Component.h"
#include "platform/TriggerZones.h"

namespace bv {

class ITower;
class SessionState;
class UITower;
struct SceneContext;
struct AnimatorPart;

// The firing of most towers: one range zone that keeps the detectable enemies in it, and one shot
// per fire interval at the enemy with the lowest ID, while the tower stands in a fire position.
class GeneralTowerFire : public Component, public IFire, public TriggerListener {
  public:
    explicit GeneralTowerFire(SceneContext& scene) : scene_(scene) {}
    // The projectile template (combat layout) and the range zone's radius, from the tower template.
    std::string projectile;
    float range = 2;

    // Enemies known in range, in the order they were seen.
    std::vector<DetectedEnemy> detectedEnemies;
    AnimatorPart* anim = nullptr;
    ITower* itower = nullptr;
    UITower* tower = nullptr;

    Routine Fire(float fireInterval) override;
    // The enemies still in range are found again by their next stays.
    void ClearEnemiesQ() override;

    void Awake() override;
    void Start() override;
    void OnTriggerStay(const TriggerContact& contact) override;
    void OnTriggerExit(const TriggerContact& contact) override;

  private:
    SessionState& Game() const;
    ZoneId rangeZone_;
    void PlayShotSound(const Enemy& target);
    SceneContext& scene_;
};

}  // namespace bv
