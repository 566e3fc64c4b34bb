/*
 * Builds the hit a shot carries and applies it on landing. On, Burst and Leaving only fill in
 * values; LandShot hits the target first, then creates the trap if there is one.
 */
#include "combat/ShotHit.h"

#include "enemies/Enemy.h"
#include "enemies/TrapCollider.h"
#include "platform/Node.h"

namespace bv {

ShotHit ShotHit::On(const EnemyHit& hit) {
    ShotHit shot;
    shot.target = hit;
    return shot;
}

ShotHit ShotHit::Burst(const EnemyHit& hit, float radius, float seconds) {
    return ShotHit().Leaving(hit, radius, seconds);
}

// Works on a copy, so calls can be chained: On(a).Leaving(b, 1, 3) hits the target with a and
// leaves a trap of radius 1 for 3 seconds with b.
ShotHit ShotHit::Leaving(const EnemyHit& hit, float radius, float seconds, CardName card) const {
    ShotHit shot = *this;
    shot.leavesTrap = true;
    shot.trap = Trap{hit, radius, seconds, card};
    return shot;
}

void LandShot(const ShotHit& shot, Enemy& target, LayoutLibrary& layouts) {
    // An enemy already dead on arrival takes no hit and gets no trap.
    if (!target.Alive()) return;
    shot.target.On(target);
    if (!shot.leavesTrap) return;
    // Where the target stood, even when the impact has just killed it.
    Node& node = target.GetNode();
    Node* layer = node.Parent();
    if (!layer) return;
    TrapCollider* trap = TrapCollider::Create(layouts, target.GetWorld(), *layer, node.WorldPosition());
    if (!trap) return;
    trap->SetHit(shot.trap.hit);
    trap->destroyDelay = shot.trap.seconds;
    trap->cardName = shot.trap.card;
    trap->SetTrapSize(shot.trap.radius);
    trap->Activate();
}

}  // namespace bv
