/*
 * Turns hits into lost health, status effects and on-screen feedback for one enemy, and gives out
 * references that read null once it is gone. Damage is the one path by which hits and ticks lower
 * health; when health reaches zero it hands the enemy to the spawner, which decides on reward and
 * removal. Poison and infection share one routine slot, slow and stun share another, so starting
 * one effect stops the other in its slot. The routines sleep between ticks and ask Exists when
 * they wake, because the enemy may have gone meanwhile. An infection that ends drops a short-lived
 * trap, which starts the same infection on whoever meets it.
 */
#include "enemies/Enemy.h"

#include <algorithm>

#include "context/SessionState.h"
#include "economy_ui/UIHelper.h"
#include "enemies/EnemyMove.h"
#include "enemies/EnemySpawner.h"
#include "enemies/TrapCollider.h"
#include "platform/Node.h"
#include "platform/World.h"
#include "types/NumberFormat.h"

namespace bv {

// Three steps can each end in null: a reference that was never set, an enemy already destructed
// (its destructor empties the shared slot), and one taken out of the game whose object still
// lives.
Enemy* EnemyRef::Get() const {
    return slot_ && *slot_ && (*slot_)->Exists() ? *slot_ : nullptr;
}

// Compares addresses without asking Exists, so a carrier that has just been killed is still
// recognised. Once the destructor has emptied the slot this answers false, so a later enemy at the
// same address is not mistaken for the old one.
bool EnemyRef::Is(const Enemy* enemy) const {
    return slot_ && enemy && *slot_ == enemy;
}

namespace {

// The infection splash: it keeps what its carrier passes on, so the spread still happens when the
// carrier dies from the very tick that ends its infection.
class InfectionSplash final : public ITrap {
  public:
    InfectionSplash(EnemyRef carrier, InfectionParameters infection)
        : carrier_(std::move(carrier)), infection_(infection) {}
    // The carrier stands in the middle of its own splash; without the Is test it would infect
    // itself again each time its infection ended.
    void TrapHit(Enemy* enemy) override {
        if (enemy && !carrier_.Is(enemy)) Enemy::SpreadInfection(infection_, *enemy);
    }

  private:
    EnemyRef carrier_;
    InfectionParameters infection_;
};

void SetEffect(Node* effect, bool playing) {
    if (!effect || effect->ActiveSelf() == playing) return;
    effect->SetActive(playing);
    effect->Touch();
}

}  // namespace

Color HealthBarColor(float fill) {
    if (fill > 0.75f) return {0, 1, 0, 1};
    if (fill > 0.5f) return {1, 0.92f, 0.016f, 1};
    if (fill > 0.25f) return {1, 0.5f, 0, 1};
    return {1, 0, 0, 1};
}

// The slot holds this object's own address and is shared with every EnemyRef that Ref hands out.
// References compare equal by sharing this slot, so there must be just one per enemy.
Enemy::Enemy() : self_(std::make_shared<Enemy*>(this)) {}

Enemy::~Enemy() {
    *self_ = nullptr;
}

// Reads isShielded, hitRadius, enemyType and the walker's road, so whoever builds the enemy must
// set these before its node joins the world.
void Enemy::Awake() {
    Node& node = GetNode();
    move_ = node.GetComponent<EnemyMove>();
    healthBar = node.Find("healthBar");
    iceImage = node.Find("iceImage");
    shieldImage = node.Find("shieldImage");
    poisonFX = node.Find("poisonFX");
    slowFX = node.Find("slowFX");
    singleTargetHitFX = node.Find("hitFX");
    if (shieldImage) shieldImage->SetActive(isShielded);

    ZoneDesc desc;
    desc.node = &node;
    desc.shape.kind = ZoneShape::Kind::Circle;
    desc.shape.radius = hitRadius;
    desc.tag = kTag;
    desc.layer = kZoneLayer;
    desc.mask = 0;
    hitArea_ = GetWorld().Zones().Add(desc);

    // Needs move_ from above. This is the pace that a slow halves and that both movement effects
    // restore when they end.
    originalEnemySpeed = Speed();
    // Stays false until the enemy walks into the EnemyPrepare zone.
    detectable_ = false;
    alive_ = true;
}

void Enemy::OnDestroy() {
    alive_ = false;
    // The spawner may already be gone when the whole scene closes.
    if (EnemySpawner* s = LiveSpawner()) s->Forget(this);
}

bool Enemy::Exists() const {
    return alive_ && !GetNode().IsDestroyed();
}

void Enemy::Remove() {
    alive_ = false;
    GetNode().Destroy();
}

// For the boss the pace is worked out from the road at each call, so a slow does not show in the
// result. For other enemies it is the walker's current speed, halved while slowed; a stun does not
// change it, as it only pauses the walker.
float Enemy::Speed() const {
    if (!move_) return 0;
    return IsBoss() ? move_->ComputeBossSpeed() : move_->speed;
}

void Enemy::SetSpeed(float v) {
    if (move_) move_->speed = v;
}

void Enemy::SetColliderEnabled(bool enabled) {
    GetWorld().Zones().SetActive(hitArea_, enabled);
}

// Sets the full and the current health together, so the bar starts full. Call it after Awake,
// which finds the bar's node.
void Enemy::SetHealth(double value) {
    health = value;
    originalHealth = value;
    UpdateHealthBar();
}

// The fill is clamped because a killing blow can push health below zero, and a full health of zero
// counts as empty instead of being divided by. With 30 left of 120 the fill is 0.25, which is
// already red.
void Enemy::UpdateHealthBar() {
    if (!healthBar || !healthBar->image) return;
    float fill =
        originalHealth > 0 ? std::clamp(static_cast<float>(health / originalHealth), 0.0f, 1.0f) : 0.0f;
    healthBar->image->fill = fill;
    healthBar->color = HealthBarColor(fill);
    healthBar->Touch();
}

void Enemy::Damage(double damageValue, TowerRace towerRace) {
    if (!alive_) return;
    EnemySpawner* wave = LiveSpawner();
    EnemyType levelType =
        wave ? wave->GetCurrentLevelEnemyType(wave->Scene().session.CurrentLevelNumber()) : EnemyType::Purple;
    // Worked out anew for each hit and kept in the field, because ShowDamageNumber reads it for
    // this same hit. The race resists when its number equals that of the level's enemy type; the
    // boss never resists.
    isResistentEnemy = static_cast<int>(towerRace) == static_cast<int>(levelType) && !IsBoss();
    // The shield falls before the damage is worked out, so the Break hit that removes it already
    // counts without the shield factor.
    if (towerRace == TowerRace::Break) {
        if (isShielded && shieldImage) {
            shieldImage->SetActive(false);
            shieldImage->Touch();
        }
        isShielded = false;
    }
    // The factors multiply: a hit of 100 on a shielded enemy that resists takes 100 * 0.75 * 0.2 =
    // 15, and the same hit without the shield takes 75.
    double effective =
        damageValue * (isResistentEnemy ? kResistFactor : 1.0) * (isShielded ? kShieldFactor : 1.0);
    health -= effective;
    UpdateHealthBar();
    // Read before EnemyKilled can take the enemy out, so the number of a killing hit appears where
    // the enemy stood.
    Vec2 position = GetNode().WorldPosition();
    if (health <= 0 && wave) wave->EnemyKilled(this);
    ShowDamageNumber(effective, towerRace, position);
}

void Enemy::ShowDamageNumber(double damage, TowerRace race, Vec2 position) {
    Color color;
    switch (race) {
        case TowerRace::SingleTarget:
            color = {0.21f, 0.54f, 0, 1};
            break;
        case TowerRace::Poison:
            color = {0.95f, 0.42f, 0, 1};
            break;
        case TowerRace::Freeze:
            color = {0, 0, 1, 1};
            break;
        case TowerRace::Splash:
            color = {0.55f, 0.21f, 0, 1};
            break;
        case TowerRace::Break:
            color = {0.65f, 0.7f, 0.64f, 1};
            break;
        default:
            return;  // a race the game does not know shows no number
    }
    // Exists is false after a killing hit, so the hit animation plays only on an enemy that is
    // still in the game.
    if (race == TowerRace::SingleTarget && singleTargetHitFX && Exists() && singleTargetHitFX->animator)
        singleTargetHitFX->animator->SetTrigger("Play");
    EnemySpawner* wave = LiveSpawner();
    if (!wave) return;
    UIHelper* ui = &wave->Scene().ui;
    std::string text = NumberToDisplayText(damage);
    const float weight = HitWeight(damage, originalHealth);
    const float width = NumberTextWidth(text, ui->FloatingTextSize(weight));
    // The offset from numbers_ depends on the time and the text's width, so the width has to be
    // measured at the size this hit's weight gives.
    Vec2 at{position.x + numbers_.Next(GetWorld().Now(), width, position.x), position.y + 0.4f};
    // A Break hit is shown in the plain style even when the enemy resists it.
    bool shieldStyle = race != TowerRace::Break && (isResistentEnemy || isShielded);
    if (shieldStyle)
        ui->PopupShieldText(text, at, color, PopupMode::MoveUp, weight);
    else
        ui->PopupText(text, at, color, PopupMode::MoveUp, weight);
}

// --- poison and infection (one slot) --------------------------------------------------------------

void Enemy::Poisoned(double damagePerInterval, int damageCount, float damageInterval, TowerRace race) {
    // A new poison replaces the one the enemy has. When that one is waiting for its next dose, it
    // carries on with the new parameters, beginning its wait again as a new poison would; the same
    // as stopping it and starting another, without a new routine at each trap hit.
    if (poison_ && damageCount > 0 && HasWorld() && GetWorld().Routines().WaitsOnTime(poisonSlot_)) {
        *poison_ = Poison{damagePerInterval, damageCount, damageInterval, race};
        if (race == TowerRace::Poison) SetEffect(poisonFX, true);
        GetWorld().Routines().WaitAgain(poisonSlot_, SecondsToTicks(damageInterval));
        return;
    }
    // Reached when no poison is waiting, when an infection holds the slot, or when the count is
    // zero or less; in that last case the new routine ends at its first check without a dose. The
    // pointer is cleared before the start because the new routine sets it itself.
    StopRoutine(poisonSlot_);
    poison_ = nullptr;
    poisonSlot_ = StartRoutine(PoisonRoutine(Poison{damagePerInterval, damageCount, damageInterval, race}));
}

Routine Enemy::PoisonRoutine(Poison poison) {
    // Read only while this routine, in poisonSlot_, waits: whoever replaces it clears the pointer
    // first, and once it has ended poisonSlot_ no longer finds it.
    poison_ = &poison;
    // A reference, not a copy: when Poisoned overwrites the parameters during a wait, the loop
    // goes on with the new count. With one dose left, a new poison of five gives five more, not
    // six.
    int& remaining = poison.damageCount;
    // (A new poison may change the race while it waits.)
    auto shows = [&poison] { return poison.race == TowerRace::Poison; };
    for (;;) {
        if (remaining <= 0) {
            if (shows()) SetEffect(poisonFX, false);
            co_return;
        }
        if (shows()) SetEffect(poisonFX, true);
        // The wait comes before the damage, so a poison of 3 doses at 2 s hits after 2, 4 and 6 s,
        // not at once.
        co_await Wait(poison.damageInterval);
        if (!Exists()) {
            GetWorld().log.Info("Enemy is not alive anymore");
            if (shows()) SetEffect(poisonFX, false);
            co_return;
        }
        Damage(poison.damagePerInterval, poison.race);
        --remaining;
    }
}

void Enemy::Infect(double damagePerInterval, int damageCount, float damageInterval, float splashRadius) {
    StopRoutine(poisonSlot_);
    poison_ = nullptr;
    // Must be stored before the routine starts, since InfectionRoutine and the splash at its end
    // both read this field.
    infection = InfectionParameters{damagePerInterval, damageCount, damageInterval, splashRadius};
    poisonSlot_ = StartRoutine(InfectionRoutine());
}

Routine Enemy::InfectionRoutine() {
    int remaining = infection.damageCount;
    infected_ = true;
    for (;;) {
        if (remaining <= 0) break;
        SetEffect(poisonFX, true);
        co_await Wait(infection.damageInterval);
        if (!Exists()) break;
        Damage(infection.damagePerInterval, TowerRace::Poison);
        --remaining;
    }
    // Spent, or its carrier gone: either way the infection jumps on.
    infected_ = false;
    SetEffect(poisonFX, false);
    CreateInfectSplash();
}

// The trap hangs on the enemy's parent layer, not on the enemy, so it does not go with the
// carrier's node. Its contents, delay and size are set before Activate.
void Enemy::CreateInfectSplash() {
    Node* layer = GetNode().Parent();
    if (!layer || !layouts) return;
    TrapCollider* trap = TrapCollider::Create(*layouts, GetWorld(), *layer, GetNode().WorldPosition());
    if (!trap) return;
    trap->SetTrap(std::make_shared<InfectionSplash>(Ref(), infection));
    trap->destroyDelay = 0.1f;
    trap->SetTrapSize(infection.splashRadius);
    trap->Activate();
}

// The parameters go on unchanged, so an infection does not weaken as it jumps. With 5 per tick and
// 4 ticks the target takes 30 at once and then 4 times 5, 50 in all before resistance and shield.
void Enemy::SpreadInfection(const InfectionParameters& infection, Enemy& target) {
    if (!target.Alive()) return;
    target.Damage(6 * infection.damagePerInterval, TowerRace::Poison);
    target.Infect(infection.damagePerInterval, infection.damageCount, infection.damageInterval,
                  infection.splashRadius);
}

void Enemy::TrapHit(Enemy* enemy) {
    if (enemy && enemy != this) SpreadInfection(infection, *enemy);
}

// --- slow and stun (one slot) ---------------------------------------------------------------------

void Enemy::Slow(float stunTime) {
    // Half of the pace noted in Awake, not of the current one, so slows do not add up: a walker of
    // speed 2 goes at 1 however often it is hit.
    StopRoutine(movementSlot_);
    movementSlot_ = StartRoutine(MovementRoutine(stunTime, originalEnemySpeed * 0.5f, FreezeMode::Slow));
}

void Enemy::Stun(float pauseTime, TowerRace towerRace) {
    StopRoutine(movementSlot_);
    // Only a Splash stun goes without the ice marker; the enemy stops all the same.
    FreezeMode mode = towerRace == TowerRace::Splash ? FreezeMode::None : FreezeMode::Stun;
    movementSlot_ = StartRoutine(MovementRoutine(pauseTime, 0, mode));
}

Routine Enemy::MovementRoutine(float duration, float speed, FreezeMode mode) {
    if (mode == FreezeMode::Slow) SetEffect(slowFX, true);
    if (mode == FreezeMode::Stun) SetEffect(iceImage, true);
    // A speed of 0 pauses the walker and any other value sets it going again, so the restore after
    // the wait ends a stun as well as a slow.
    if (move_) move_->SetMoveSpeed(speed);
    co_await Wait(duration);
    if (move_) move_->SetMoveSpeed(originalEnemySpeed);
    if (mode == FreezeMode::Slow) SetEffect(slowFX, false);
    if (mode == FreezeMode::Stun) SetEffect(iceImage, false);
}

}  // namespace bv
