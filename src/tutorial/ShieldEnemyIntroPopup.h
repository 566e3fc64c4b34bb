#pragma once

#include "platform/Component.h"

namespace bv {

class Node;

// The introduction of shielded enemies: three break towers in the popup attack in turn while it
// shows, as its animation has them do.
class ShieldEnemyIntroPopup : public Component {
  public:
    Node *tower1 = nullptr, *tower2 = nullptr, *tower3 = nullptr;
    static constexpr double kAttackSeconds = 0.6;

    void AttackTower1() { Attack(tower1); }
    void AttackTower2() { Attack(tower2); }
    void AttackTower3() { Attack(tower3); }

    void Awake() override;
    void Start() override;

  private:
    static void Attack(Node* tower);
    Routine Animate();
};

}  // namespace bv
