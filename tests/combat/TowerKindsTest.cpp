/*
 * Checks how each tower kind deals its damage. One table row describes a kind; the parameterised
 * test places that tower, compares its numbers with the catalogue, lands a single hit among three
 * enemies and then steps the clock, comparing health lost at chosen moments. Time only moves
 * forward, so the checks inside a test run in order of game time. Two more tests follow the puddle
 * of one poison tower, with and without its tower.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "board/TowerCatalogue.h"
#include "combat/CombatFixture.h"
#include "combat/ITower.h"
#include "combat/TowerKind.h"
#include "enemies/EnemyMove.h"

namespace bv {
namespace {

using testing::CombatTest;
using testing::kFrame;

// How far a hit reaches: the enemy the shot lands on, a circle around it, or a lasting puddle
// that hits what stands or walks in it.
enum class Reach { Target, Area, Puddle };
// Stun pauses the enemy's move, Slow halves its speed, and Infect poisons the target and later
// passes the poison on to its neighbours.
enum class Effect { None, Stun, Slow, Infect };

// Damage amounts are not part of a row: the test reads them from the catalogue, so rebalancing the
// damage needs no change here.
struct KindCase {
    TowerRace race;
    TowerType type;
    CardName card;
    Reach reach;
    float radius;        // the own card's splash (or infection) radius; 0 when the kind has none
    bool impact;         // whether the hit itself does damage
    int ticks;           // poison ticks of one hit (0: no poison)
    float tickInterval;  // seconds between ticks
    Effect effect;
    float effectSeconds;  // the own card's stun (or slow) time
};

// Makes the test name suffix. GoogleTest accepts only letters, digits and underscores there and
// needs the names unique; this keeps letters alone, so two towers whose names differ only in
// digits or spaces would clash.
std::string NameOf(const KindCase& c) {
    std::string name;
    for (char ch : std::string(TowerName(c.race, c.type)))
        if (std::isalpha(static_cast<unsigned char>(ch))) name += ch;
    return name;
}

// Failures name the kind, not the bytes of its row.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << TowerName(c.race, c.type);
}

using R = TowerRace;
using T = TowerType;
using C = CardName;
// The columns follow the field order of KindCase. For example, the first Poison row has no impact
// and 5 ticks 0.3 s apart, so its whole damage has arrived 1.5 s after the hit.
const KindCase kKinds[] = {
    {R::SingleTarget, T::Tower1, C::SingleTargetTower1, Reach::Target, 0, true, 0, 0, Effect::None, 0},
    {R::SingleTarget, T::Tower2, C::SingleTargetTower2, Reach::Target, 0, true, 0, 0, Effect::None, 0},
    {R::SingleTarget, T::Tower3, C::SingleTargetTower3, Reach::Target, 0, true, 0, 0, Effect::None, 0},
    {R::SingleTarget, T::Tower4, C::SingleTargetTower4, Reach::Target, 0, true, 0, 0, Effect::None, 0},
    {R::Poison, T::Tower1, C::PoisonTower1, Reach::Target, 0, false, 5, 0.3f, Effect::None, 0},
    {R::Poison, T::Tower2, C::PoisonTower2, Reach::Target, 0, true, 3, 0.3f, Effect::None, 0},
    {R::Poison, T::Tower3, C::PoisonTower3, Reach::Puddle, 0, true, 3, 1.0f, Effect::None, 0},
    {R::Poison, T::Tower4, C::PoisonTower4, Reach::Target, 0.6f, true, 0, 0, Effect::Infect, 0},
    {R::Freeze, T::Tower1, C::FreezTower1, Reach::Target, 0, true, 0, 0, Effect::Stun, 0.4f},
    {R::Freeze, T::Tower2, C::FreezTower2, Reach::Target, 0, true, 0, 0, Effect::Stun, 0.2f},
    {R::Freeze, T::Tower3, C::FreezTower3, Reach::Target, 0, true, 0, 0, Effect::Slow, 1.5f},
    {R::Freeze, T::Tower4, C::FreezTower4, Reach::Area, 0.4f, true, 5, 1.0f, Effect::Stun, 0.25f},
    {R::Splash, T::Tower1, C::SplashTower1, Reach::Area, 0.5f, true, 0, 0, Effect::None, 0},
    {R::Splash, T::Tower2, C::SplashTower2, Reach::Area, 0.3f, true, 0, 0, Effect::None, 0},
    {R::Splash, T::Tower3, C::SplashTower3, Reach::Area, 0.3f, true, 0, 0, Effect::Stun, 0.2f},
    {R::Splash, T::Tower4, C::SplashTower4, Reach::Area, 0.6f, true, 0, 0, Effect::None, 0},
    {R::Break, T::Tower1, C::BreakTower1, Reach::Target, 0, true, 0, 0, Effect::None, 0},
    {R::Break, T::Tower2, C::BreakTower2, Reach::Target, 0, true, 0, 0, Effect::None, 0},
    {R::Break, T::Tower3, C::BreakTower3, Reach::Area, 0.3f, true, 0, 0, Effect::None, 0},
    {R::Break, T::Tower4, C::BreakTower4, Reach::Area, 0.5f, true, 5, 0.5f, Effect::None, 0},
};

class TowerKinds : public CombatTest, public ::testing::WithParamInterface<KindCase> {
  protected:
    // Lost() subtracts from this, so it only holds for enemies created with exactly this health.
    static constexpr double kHealth = 1e6;
    static constexpr int kMergeLevel = 2;
    double Lost(const Enemy* e) const { return kHealth - e->health; }
    // Steps in whole frames, so it may overshoot by up to a frame; callers leave margins of two or
    // more. The 1e-9 keeps rounding in the summed frame times from costing an extra frame. A time
    // already past returns at once.
    void AdvanceTo(double time) {
        while (game.Now() < time - 1e-9) game.Advance(kFrame);
    }
};

TEST_P(TowerKinds, EachKindHitsInItsOwnWay) {
    const KindCase& c = GetParam();
    UITower* tower = PlaceTower(c.race, c.type, kMergeLevel, false, 0);
    ASSERT_NE(tower, nullptr);
    TowerKind& kind = KindOf(tower);
    ASSERT_EQ(kind.cardName(), c.card) << "the template got the class of another kind";

    const double a = towers->ImpactDamageAt(c.race, kMergeLevel);
    // The catalogue is asked for poison only when the row expects some; for the other kinds zero
    // is the expected total.
    const double p =
        c.ticks || c.effect == Effect::Infect ? towers->DamageOverTimeAt(c.race, kMergeLevel) : 0;
    const double impact = c.impact ? a : 0;
    // Guards against a zero in the catalogue, with which the comparisons of health below would
    // pass without any damage being done.
    ASSERT_GT(c.impact ? a : p, 0);
    EXPECT_DOUBLE_EQ(kind.ImpactDamage(), impact);
    EXPECT_DOUBLE_EQ(kind.TotalDamageOverTime(), p) << "the whole poison of one hit";
    if (c.ticks) {
        EXPECT_DOUBLE_EQ(kind.DamageOverTime(), p / c.ticks);
    }
    // An infecting kind hits a single target but still has a radius, the one its infection spreads
    // over.
    if (c.reach == Reach::Area || c.effect == Effect::Infect) {
        EXPECT_FLOAT_EQ(kind.SplashRadius(), c.radius);
    }
    if (c.effect == Effect::Stun || c.effect == Effect::Slow) {
        EXPECT_FLOAT_EQ(kind.StunTime(), c.effectSeconds);
    }

    // The shot lands on `target`; `near` stands inside the kind's circle (or close by, for the
    // others), `far` just outside it.
    Enemy* target = Target(1, {0, 3}, "Purple", kHealth);
    // Reach is measured to the edge of an enemy, not its centre, so the distances below add this.
    // For an area of 0.5 the neighbour's centre stands at 0.45 plus the hit radius: outside the
    // circle, with its body 0.05 inside.
    const float hit = target->hitRadius;
    const float nearAt = c.reach == Reach::Area     ? c.radius + hit - 0.05f
                         : c.reach == Reach::Puddle ? 0.1f + hit + 0.1f
                                                    : 0.35f;
    Enemy* near = Target(2, {nearAt, 3}, "Purple", kHealth);
    // Stands on the other side of the target, leaving a gap of 0.1 between its edge and the
    // circle. With a radius of 0 it is simply 0.1 clear of the target's centre.
    Enemy* far = Target(3, {-(c.radius + hit + 0.1f), 3}, "Purple", kHealth);
    const float originalSpeed = target->originalEnemySpeed;

    // Taken before the hit, because every later deadline counts from it.
    const double t0 = game.Now();
    kind.Hit(target);
    // Must stay shorter than the shortest tick interval in the table, 0.3 s, so that only the
    // impact can show in the next checks.
    game.Advance(3 * kFrame);
    const bool area = c.reach == Reach::Area;
    EXPECT_NEAR(Lost(target), impact, 1e-6);
    // Inside an area the neighbour loses the full impact: damage does not fall off with distance.
    EXPECT_NEAR(Lost(near), area ? impact : 0, 1e-6);
    EXPECT_EQ(Lost(far), 0);

    // Runs before the tick checks because the clock cannot go back. The one kind with both, the
    // fourth Freeze tower, stuns for 0.25 s and first ticks at 1 s, so the stun is over in time.
    if (c.effect == Effect::Stun) {
        EXPECT_TRUE(target->Move()->isPaused);
        EXPECT_EQ(near->Move()->isPaused, area);
        // The ice picture belongs to the Freeze race alone: the Splash tower that stuns must leave
        // it hidden. An enemy without the picture skips the check.
        if (target->iceImage) {
            EXPECT_EQ(target->iceImage->ActiveSelf(), c.race == TowerRace::Freeze);
        }
        AdvanceTo(t0 + c.effectSeconds + 2 * kFrame);
        EXPECT_FALSE(target->Move()->isPaused);
    }
    if (c.effect == Effect::Slow) {
        EXPECT_FLOAT_EQ(target->Move()->speed, originalSpeed * 0.5f);
        AdvanceTo(t0 + c.effectSeconds + 2 * kFrame);
        EXPECT_FLOAT_EQ(target->Move()->speed, originalSpeed);
    }
    // Looks just before the first tick, just after it and just after the last. With 3 ticks of 0.3
    // s the loss is the impact alone, then a third of the poison more, then all of it by 0.9 s.
    if (c.ticks) {
        AdvanceTo(t0 + c.tickInterval - 2 * kFrame);
        EXPECT_NEAR(Lost(target), impact, 1e-6) << "no tick before the first interval";
        AdvanceTo(t0 + c.tickInterval + 2 * kFrame);
        EXPECT_NEAR(Lost(target), impact + p / c.ticks, 1e-6);
        AdvanceTo(t0 + c.ticks * c.tickInterval + 2 * kFrame);
        EXPECT_NEAR(Lost(target), impact + p, 1e-6);
        EXPECT_NEAR(Lost(near), area ? impact + p : 0, 1e-6);
    }
    if (c.effect == Effect::Infect) {
        EXPECT_TRUE(target->Infected());
        // Six ticks at half a second, then the splash: the neighbour takes six ticks' worth at once.
        AdvanceTo(t0 + 3 - 2 * kFrame);
        // Until the splash the neighbour must be untouched, though it stands within the 0.6 radius
        // from the start.
        EXPECT_EQ(Lost(near), 0);
        AdvanceTo(t0 + 3 + 3 * kFrame);
        EXPECT_NEAR(Lost(target), impact + p, 1e-6);
        // The neighbour takes the poison total without the impact, and is infected in its turn.
        EXPECT_NEAR(Lost(near), p, 1e-6);
        EXPECT_TRUE(near->Infected());
    }
}

INSTANTIATE_TEST_SUITE_P(All, TowerKinds, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return NameOf(info.param); });

using AcidPuddle = CombatTest;

// The puddle lies from 0 to 3 s. One enemy enters at 1.5 s, the other at 3.1 s, when it is gone.
TEST_F(AcidPuddle, PoisonsWhatWalksIntoItForThreeSeconds) {
    UITower* tower = PlaceTower(TowerRace::Poison, TowerType::Tower3, 1, false, 0);
    // The cast to a reference throws if this kind is no ITower, which fails the test at once. The
    // hit then goes through that interface.
    auto& acid = dynamic_cast<ITower&>(KindOf(tower));
    const double tick = KindOf(tower).DamageOverTime();
    Enemy* target = Target(1, {0, 3});
    Enemy* late = Target(2, {3, 3});
    Enemy* tooLate = Target(3, {3, 4});
    acid.Hit(target);
    ASSERT_NE(game.Find("fireFX"), nullptr);
    EXPECT_TRUE(game.Find("fireFX")->ActiveSelf()) << "the puddle shows";
    game.Advance(1.5);
    late->GetNode().SetWorldPosition({0.05f, 3});
    game.Advance(1.6);  // the puddle is gone now
    tooLate->GetNode().SetWorldPosition({0.05f, 3});
    // Long enough for the poison caught at 1.5 s, whose ticks are a second apart and run on after
    // the puddle has gone.
    game.Advance(3.5);
    // Walking in costs three ticks and nothing else: the impact is not dealt to late arrivals.
    EXPECT_NEAR(1e6 - late->health, 3 * tick, 1e-6);
    EXPECT_EQ(tooLate->health, 1e6);
    EXPECT_EQ(game.Find("fireFX"), nullptr);
}

// A puddle outlives the tower that left it: the tower thrown away, its puddle still poisons what
// walks in until the puddle's own three seconds are over.
TEST_F(AcidPuddle, KeepsPoisoningAfterItsTowerIsThrownAway) {
    UITower* tower = PlaceTower(TowerRace::Poison, TowerType::Tower3, 1, false, 0);
    // Read while the tower still exists; after Destroy its kind can no longer be asked.
    const double tick = KindOf(tower).DamageOverTime();
    ASSERT_GT(tick, 0);
    Enemy* target = Target(1, {0, 3});
    Enemy* late = Target(2, {3, 3});
    Enemy* tooLate = Target(3, {3, 4});
    KindOf(tower).Hit(target);
    // Taken before the tower is destroyed, since the raw pointer cannot tell afterwards whether it
    // is gone.
    TowerRef gone = tower->Ref();
    tower->GetNode().Destroy();
    game.Advance(1.5);
    // Without this the test could pass with the tower still alive and prove nothing about the
    // puddle.
    ASSERT_EQ(gone.Get(), nullptr);
    Node* puddle = game.Find("fireFX");
    ASSERT_NE(puddle, nullptr);
    EXPECT_TRUE(puddle->ActiveSelf()) << "the puddle still shows";
    late->GetNode().SetWorldPosition({0.05f, 3});
    game.Advance(1.6);
    tooLate->GetNode().SetWorldPosition({0.05f, 3});
    game.Advance(3.5);
    EXPECT_NEAR(1e6 - late->health, 3 * tick, 1e-6);
    EXPECT_EQ(tooLate->health, 1e6);
}

}  // namespace
}  // namespace bv
