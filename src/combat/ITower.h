#pragma once

#include <memory>

namespace bv {

class Enemy;

// What a projectile and the firing components need of a tower kind: the hit, the merge level that
// sets its values, and its card's upgrade level and fire interval.
class ITower {
  public:
    ITower() = default;
    ITower(const ITower&) = delete;
    ITower& operator=(const ITower&) = delete;
    virtual ~ITower() { *alive_ = false; }

    virtual void Hit(Enemy* enemy) = 0;
    virtual void SetMergeLevel(int mergeLevel) = 0;
    virtual int UpgradeLevel() const = 0;
    virtual float FireInterval() const = 0;

    // Reads false once the kind is gone (its tower merged away while a shot was in the air).
    std::shared_ptr<const bool> AliveToken() const { return alive_; }

  private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace bv
