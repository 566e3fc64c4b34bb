#pragma once

#include <functional>
#include <memory>

#include "economy_ui/PickupType.h"
#include "platform/Component.h"
#include "platform/Geometry.h"

namespace bv {

// One flying currency icon. It stands still until launched, then every physics step it is pushed
// toward its target, with no gravity and nothing slowing it, and its flight ends the step its box
// touches the receiving object's box: it tells `onArrived` once and flies no more (the one who made
// it then removes it).
class CollectableMove : public Component {
  public:
    CollectableMove() { enabled = false; }
    ~CollectableMove() override { *alive_ = false; }

    // How much faster it flies toward the target after each second of pushing (world units/s²).
    float speed = 40;
    PickupType pickupType = PickupType::Gem;
    Vec2 targetPosition;
    // The receiving object's box in world units, where it stood when the icon was made.
    Vec2 receiverCentre, receiverHalfSize;
    std::function<void(CollectableMove&)> onArrived;

    // Starts the flight.
    void Launch() { enabled = true; }
    bool Flying() const { return enabled && !arrived_; }
    bool Arrived() const { return arrived_; }
    Vec2 Velocity() const { return velocity_; }
    // False once the icon's node has been freed; its maker holds this rather than the node alone.
    std::shared_ptr<const bool> AliveToken() const { return alive_; }

  private:
    void FixedUpdate() override;
    bool TouchesReceiver() const;

    Vec2 velocity_;
    bool arrived_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace bv
