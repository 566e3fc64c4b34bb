#pragma once

#include <memory>

namespace bv {

class Enemy;

// Receives the enemies that enter a trap whose hit is more than plain values: an infected enemy's
// splash, which spares its carrier.
class ITrap {
  public:
    ITrap() = default;
    ITrap(const ITrap&) = delete;
    ITrap& operator=(const ITrap&) = delete;
    virtual ~ITrap() { *alive_ = false; }

    virtual void TrapHit(Enemy* enemy) = 0;

    // Reads false once the receiver is gone, so a trap that outlives a receiver living elsewhere
    // stops handing it enemies.
    std::shared_ptr<const bool> AliveToken() const { return alive_; }

  private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace bv
