#pragma once

#include <memory>
#include <string>

#include "enemies/EnemyHit.h"
#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/TriggerZones.h"
#include "types/CardTypes.h"

namespace bv {

class ITrap;
class LayoutLibrary;
class World;

// A short-lived circle that gives every enemy entering it, once per entry, the hit it carries or
// hands the enemy to its receiver. It starts inactive; the maker sets the hit or the receiver, the
// life time and the radius, then activates it.
class TrapCollider : public Component, public TriggerListener {
  public:
    static constexpr const char* kLayout = "combat";
    static constexpr const char* kTemplate = "Trap";
    static constexpr std::uint32_t kZoneLayer = 1u << 3;

    // Creates a trap from the template at a world position under parent. Null (logged) when the
    // template is missing.
    static TrapCollider* Create(LayoutLibrary& layouts, World& world, Node& parent, Vec2 worldPosition);

    // Kind of the tower that made the trap; Coin means none. The "Acid" tower marks its puddle.
    CardName cardName = CardName::Coin;
    float destroyDelay = 0;

    // A hit the trap keeps itself (a tower's burst or puddle), so it hits for the trap's whole life.
    void SetHit(const EnemyHit& hit);
    ITrap* trap() const;
    // A receiver that lives elsewhere; the trap stops using it once it is gone.
    void SetTrap(ITrap* receiver);
    // A receiver the trap owns for its lifetime.
    void SetTrap(std::shared_ptr<ITrap> receiver);

    void SetTrapSize(float size);
    void Activate();
    bool IsActive() const;
    float Radius() const { return radius_; }

    void Awake() override;
    void OnTriggerEnter(const TriggerContact& contact) override;

  private:
    Routine RemoveAfterDelay();

    ZoneId zone_;
    float radius_ = 0.5f;
    bool carriesHit_ = false;
    EnemyHit hit_;
    ITrap* receiver_ = nullptr;
    std::shared_ptr<const bool> receiverAlive_;
    std::shared_ptr<ITrap> owned_;
};

}  // namespace bv
