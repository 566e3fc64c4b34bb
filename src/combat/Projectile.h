#pragma once

#include <string>

#include "combat/ShotHit.h"
#include "enemies/EnemyRef.h"
#include "platform/Component.h"
#include "platform/Geometry.h"

namespace bv {

class Enemy;
class ITower;
class LayoutLibrary;
class World;

enum class ProjectileType { SingleShot = 0, Poison = 1, Ice = 2, Splash = 3 };

// A shot: it homes in on one enemy, arriving 1/7 s after launch whatever the distance, lands the
// hit its tower kind gave it at launch on touching that enemy, and goes with its target if the
// target goes first. Other enemies on the way are passed through, so the shot needs no zone of its
// own: each physics step, after it has moved, it checks whether its circle touches its target's
// hit area.
class Projectile : public Component {
  public:
    // Where the projectile templates live.
    static constexpr const char* kLayout = "combat";
    static constexpr float speed = 7;

    // Creates a projectile of the named template at a world position, flying at the target with
    // the tower kind's shot of this moment, in the layer the target walks in. Null (logged) when
    // the template is missing.
    static Projectile* Launch(LayoutLibrary& layouts, World& world, const std::string& templateName,
                              Vec2 from, Enemy& target, ITower& tower);

    // An effect template of the combat layout shown where the shot lands; empty for none.
    std::string hitParticle;
    ProjectileType projectileType = ProjectileType::SingleShot;
    double startTime = 0;
    Vec2 startPosition;

    Enemy* Target() const { return target_.Get(); }
    void SetTarget(Enemy& enemy);

    float Radius() const { return radius_; }

    void Awake() override;
    void FixedUpdate() override;

  private:
    bool Touches(const Enemy& target) const;
    void Land(Enemy& target);
    void ShowHitParticle(Vec2 at);

    EnemyRef target_;
    float radius_ = 0.12f;
    bool done_ = false;
    LayoutLibrary* layouts_ = nullptr;
    // What the shot does where it lands; read once, so it comes after what every step reads.
    ShotHit hit_;
};

}  // namespace bv
