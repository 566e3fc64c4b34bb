/*
 * Runs a temporary circular trigger zone that passes entering enemies to a stored hit or to a
 * receiver. Create places the node, Awake registers the zone switched off, and the maker then
 * configures it before Activate turns it on and starts the countdown to removal. SetHit and both
 * SetTrap overloads replace each other's settings, so the last call decides what an entry does.
 */
#include "enemies/TrapCollider.h"

#include "enemies/Enemy.h"
#include "enemies/EnemyContact.h"
#include "enemies/ITrap.h"
#include "platform/Layout.h"
#include "platform/Node.h"
#include "platform/World.h"

namespace bv {

TrapCollider* TrapCollider::Create(LayoutLibrary& layouts, World& world, Node& parent, Vec2 worldPosition) {
    std::string error;
    auto node = layouts.InstantiateTemplate(kLayout, kTemplate, &error);
    if (!node) {
        world.log.Error("TrapCollider: " + error);
        return nullptr;
    }
    auto& trap = node->AddComponent<TrapCollider>();
    Node& placed = parent.AddChild(std::move(node));
    placed.rotation = 0;
    placed.SetWorldPosition(worldPosition);
    return &trap;
}

void TrapCollider::Awake() {
    ZoneDesc desc;
    desc.node = &GetNode();
    desc.shape.kind = ZoneShape::Kind::Circle;
    desc.shape.radius = radius_;
    desc.layer = kZoneLayer;
    desc.mask = Enemy::kZoneLayer;
    desc.active = false;
    desc.listener = this;
    zone_ = GetWorld().Zones().Add(desc);
}

// An owned receiver needs no liveness check because the trap keeps it alive. A borrowed one is
// returned only while its token reads true; otherwise, and when the trap carries a hit, the result
// is null.
ITrap* TrapCollider::trap() const {
    if (owned_) return owned_.get();
    return receiverAlive_ && *receiverAlive_ ? receiver_ : nullptr;
}

void TrapCollider::SetHit(const EnemyHit& hit) {
    owned_.reset();
    receiver_ = nullptr;
    receiverAlive_.reset();
    hit_ = hit;
    carriesHit_ = true;
}

// Null is accepted and leaves the trap without a receiver, so entries do nothing.
void TrapCollider::SetTrap(ITrap* receiver) {
    carriesHit_ = false;
    owned_.reset();
    receiver_ = receiver;
    receiverAlive_ = receiver ? receiver->AliveToken() : nullptr;
}

void TrapCollider::SetTrap(std::shared_ptr<ITrap> receiver) {
    carriesHit_ = false;
    owned_ = std::move(receiver);
    receiver_ = nullptr;
    receiverAlive_.reset();
}

// Needs the zone that Awake registers. radius_ is kept as well because Activate sizes the puddle
// from it.
void TrapCollider::SetTrapSize(float size) {
    radius_ = size;
    ZoneShape shape;
    shape.kind = ZoneShape::Kind::Circle;
    shape.radius = size;
    GetWorld().Zones().SetShape(zone_, shape);
}

bool TrapCollider::IsActive() const {
    return GetWorld().Zones().IsActive(zone_);
}

void TrapCollider::Activate() {
    GetWorld().Zones().SetActive(zone_, true);
    if (cardName == CardName::PoisonTower3) {
        // The acid puddle lies where the trap is and goes with it.
        if (Node* puddle = GetNode().Find("fireFX")) {
            puddle->SetActive(true);
            // The node size is a full width, so the radius is doubled: 0.5 gives a puddle of 1 by
            // 1. A later SetTrapSize changes the zone but not the puddle.
            puddle->size = {2 * radius_, 2 * radius_};
            if (puddle->animator) puddle->animator->SetTrigger("Play");
            puddle->Touch();
        }
    }
    // cardName, radius and destroyDelay should be set by now, since the puddle and the wait are
    // based on them.
    StartRoutine(RemoveAfterDelay());
}

Routine TrapCollider::RemoveAfterDelay() {
    co_await Wait(destroyDelay);
    GetNode().Destroy();
}

void TrapCollider::OnTriggerEnter(const TriggerContact& contact) {
    if (!IsEnemyContact(contact)) return;
    if (carriesHit_) {
        if (auto* enemy = contact.otherNode->GetComponent<Enemy>()) hit_.On(*enemy);
        return;
    }
    ITrap* receiver = trap();
    if (!receiver) return;
    if (auto* enemy = contact.otherNode->GetComponent<Enemy>()) receiver->TrapHit(enemy);
}

}  // namespace bv
