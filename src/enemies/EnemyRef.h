#pragma once

#include <memory>

namespace bv {

class Enemy;

// A reference to an enemy that reads null once the enemy is killed or removed with its wave. Tower
// target lists, projectiles and splashes hold these instead of bare pointers.
class EnemyRef {
  public:
    EnemyRef() = default;
    explicit EnemyRef(std::shared_ptr<Enemy* const> slot) : slot_(std::move(slot)) {}

    // The enemy while it still exists (not killed, not removed), otherwise null.
    Enemy* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    // Whether this refers to that enemy; still answers after the enemy has gone.
    bool Is(const Enemy* enemy) const;
    bool operator==(const EnemyRef& other) const { return slot_ == other.slot_; }

  private:
    std::shared_ptr<Enemy* const> slot_;
};

}  // namespace bv
