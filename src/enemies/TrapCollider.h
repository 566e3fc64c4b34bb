#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/TriggerZones.h"
#include "types/CardTypes.h"

namespace bv {

class ITrap;
class LayoutLibrary;
class World;

// A short-lived circle that hands every enemy entering it to its trap, once per entry. It starts
// inactive; the maker sets the receiver, the life time and the radius, then activates it.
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

    ITrap* trap() const;
    // A receiver that lives elsewhere (a tower kind); the trap stops using it once it is gone.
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
    ITrap* receiver_ = nullptr;
    std::shared_ptr<const bool> receiverAlive_;
    std::shared_ptr<ITrap> owned_;
};

}  // namespace bv
