#pragma once

#include <string>
#include <vector>

#include "board/IFire.h"
#include "combat/DetectedEnemy.h"
#include "platform/Component.h"
#include "platform/TriggerZones.h"

namespace bv {

class Enemy;
class ITower;
class SessionState;
class Node;
class UITower;
struct SceneContext;
struct AnimatorPart;

// The firing of the "Multi Shot" tower: several muzzles, each with its own zone and its own list
// of enemies; every interval each muzzle that has a target fires one shot from where it sits. The
// attack booster does not speed it up.
class MultishotTowerFire : public Component, public IFire {
  public:
    explicit MultishotTowerFire(SceneContext& scene) : scene_(scene) {}
    std::string projectile;
    // The muzzle points in order, and one list of enemies per muzzle in the same order.
    std::vector<Node*> muzzleList;
    std::vector<std::vector<DetectedEnemy>> detectedEnemies;
    AnimatorPart* anim = nullptr;
    ITower* itower = nullptr;
    UITower* tower = nullptr;

    Routine Fire(float fireInterval) override;
    void ClearEnemiesQ() override;

    // A muzzle's zone met or lost an enemy.
    void EnemyEntered(int muzzleNum, Enemy& enemy);
    void EnemyLeft(int muzzleNum, ZoneId hitArea);
    // Adds a muzzle point (the muzzle's own node) at the end of the list.
    int AddMuzzle(Node& muzzle);

    void Awake() override;
    void Start() override;

  private:
    SessionState& Game() const;
    SceneContext& scene_;
};

}  // namespace bv
