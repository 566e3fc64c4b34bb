#pragma once

#include <cstdint>
#include <memory>

#include "economy_ui/DamageNumbers.h"
#include "enemies/EnemyRef.h"
#include "enemies/ITrap.h"
#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/TriggerZones.h"
#include "types/TowerTypes.h"

namespace bv {

class EnemyMove;
class EnemySpawner;
class LayoutLibrary;
class Node;

// The kind of a movement effect and the marker it shows.
enum class FreezeMode { Stun = 0, Slow = 1, None = 2 };

// What an infection passes on when it ends: the tick damage, count and interval, and the radius of
// its splash.
struct InfectionParameters {
    double damagePerInterval = 0;
    int damageCount = 0;
    float damageInterval = 0;
    float splashRadius = 0;
};

// One enemy of a wave: its health, the hits it takes with their resistance and shield rules, its
// status effects (poison, infection, slow, stun), its health bar and damage numbers.
class Enemy final : public Component, public ITrap {
  public:
    // Every zone that looks for enemies masks this layer; the enemy's own hit area listens to
    // nothing.
    static constexpr std::uint32_t kZoneLayer = 1u << 1;
    static constexpr const char* kTag = "Enemy";
    // Shielded hits count a fifth: the constant is single precision, as the balance was tuned.
    static constexpr double kShieldFactor = static_cast<double>(0.2f);
    static constexpr double kResistFactor = 0.75;

    Enemy();
    ~Enemy() override;

    // 1 marks the boss.
    int enemyType = 0;
    bool isShielded = false;
    double health = 0;
    double originalHealth = 0;
    bool isResistentEnemy = false;
    float originalEnemySpeed = 0;
    InfectionParameters infection;
    float hitRadius = 0.3f;

    // The wave this enemy belongs to; set by the spawner before the enemy joins the world.
    EnemySpawner* spawner = nullptr;
    // False once the spawner is gone (the scene closing removes it before some of its enemies).
    std::shared_ptr<const bool> spawnerAlive;
    // Where the enemy's infection splash comes from; set by the spawner with it.
    LayoutLibrary* layouts = nullptr;
    EnemySpawner* LiveSpawner() const { return spawner && spawnerAlive && *spawnerAlive ? spawner : nullptr; }

    // Visual parts, found among the children by name when the enemy is created.
    Node* healthBar = nullptr;
    Node* iceImage = nullptr;
    Node* shieldImage = nullptr;
    Node* poisonFX = nullptr;
    Node* slowFX = nullptr;
    Node* singleTargetHitFX = nullptr;

    double RemainingHealth() const { return health; }
    double CurrentHealth() const { return originalHealth; }
    int ID() const { return id_; }
    void SetID(int id) { id_ = id; }
    bool IsDetectable() const { return detectable_; }
    void SetIsDetectable(bool v) { detectable_ = v; }
    bool Infected() const { return infected_; }
    bool IsBoss() const { return enemyType == 1; }
    float Speed() const;
    void SetSpeed(float v);
    EnemyMove* Move() const { return move_; }
    ZoneId HitArea() const { return hitArea_; }
    // In the game: joined the world, and neither killed nor removed with its wave. The enemy's own
    // flag, cleared the moment it is taken out, so every hit asks it with one read and a second
    // hit in the same step (two traps that met it together) finds it gone.
    bool Alive() const { return alive_; }
    // Alive, and its node not destroyed by anything else either: what references and the enemy's
    // own routines ask.
    bool Exists() const;
    // Takes the enemy out of the game at once, for its kill or with its wave: it takes no more hits
    // and references to it read none; its node goes at the end of the frame.
    void Remove();
    EnemyRef Ref() const { return EnemyRef(self_); }

    void SetHealth(double value);
    void Damage(double damageValue, TowerRace towerRace);
    void Poisoned(double damagePerInterval, int damageCount, float damageInterval, TowerRace race);
    void Infect(double damagePerInterval, int damageCount, float damageInterval, float splashRadius);
    // Another enemy met this enemy's infection splash.
    void TrapHit(Enemy* enemy) override;
    void Slow(float stunTime);
    void Stun(float pauseTime, TowerRace towerRace);
    void CreateInfectSplash();
    void SetColliderEnabled(bool enabled);

    // Passes an infection on to another enemy: six ticks' worth at once, then its own infection.
    static void SpreadInfection(const InfectionParameters& infection, Enemy& target);

    void Awake() override;
    void OnDestroy() override;

  private:
    struct Poison {
        double damagePerInterval;
        int damageCount;
        float damageInterval;
        TowerRace race;
    };
    Routine PoisonRoutine(Poison poison);
    Routine InfectionRoutine();
    Routine MovementRoutine(float duration, float speed, FreezeMode mode);
    void UpdateHealthBar();
    void ShowDamageNumber(double damage, TowerRace race, Vec2 position);

    std::shared_ptr<Enemy*> self_;
    EnemyMove* move_ = nullptr;
    ZoneId hitArea_;
    int id_ = 0;
    bool alive_ = false;
    bool detectable_ = false;
    bool infected_ = false;
    RoutineHandle poisonSlot_;
    // When the routine in poisonSlot_ is a poison: its parameters, in its frame (valid while it
    // waits; see PoisonRoutine).
    Poison* poison_ = nullptr;
    RoutineHandle movementSlot_;
    DamageNumberStack numbers_;
};

// The health-bar colour for a filled fraction: green above 3/4, yellow above 1/2, orange above 1/4,
// red below; each bound belongs to the lower band.
Color HealthBarColor(float fill);

}  // namespace bv
