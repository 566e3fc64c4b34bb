/*
 * Covers which tower kinds are active, how that is stored, and the damage and power figures that
 * follow from it. A change of tier or race updates the stored flags, the active templates and the
 * per-race damage arrays. Those arrays are indexed by merge level and scaled by the card's upgrade
 * level. Towers on the board hold their own damage value, so after an upgrade the arrays must be
 * rebuilt with InitDamageValues() first and the towers refreshed with ComputeTowerDamage() second.
 */
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <set>

#include <nlohmann/json.hpp>

#include "board/BoardFixture.h"
#include "board/TowerCatalogue.h"

namespace bv::testing {
namespace {

TEST(TowerCatalogueTest, CardNamesFollowRaceBasePlusTier) {
    EXPECT_EQ(GetCardName(TowerRace::Splash, TowerType::Tower4), CardName::SplashTower4);
    EXPECT_EQ(GetCardName(TowerRace::Break, TowerType::Tower1), CardName::BreakTower1);
    EXPECT_EQ(static_cast<int>(GetCardName(TowerRace::Break, TowerType::Tower1)), 23);
    // Both enums have four or more values in use, yet 4 is neither a valid tier nor a valid race,
    // since Break is 20. Coin is the answer that means no tower card.
    EXPECT_EQ(GetCardName(TowerRace::Freeze, static_cast<TowerType>(4)), CardName::Coin);
    EXPECT_EQ(GetCardName(static_cast<TowerRace>(4), TowerType::Tower1), CardName::Coin);
    for (TowerRace r : kAllTowerRaces)
        for (TowerType t : kAllTowerTypes) {
            CardName c = GetCardName(r, t);
            EXPECT_EQ(GetTowerRace(c), r);
            EXPECT_EQ(GetTowerType(c), t);
            // The tier and the card type share their integers for tower cards, so renumbering
            // either enum breaks this cast.
            EXPECT_EQ(GetCardTypeOf(c), static_cast<CardType>(static_cast<int>(t)));
        }
    for (CardName c : {CardName::Energy, CardName::Gem50, CardName::TowerSpawner, CardName::TowerSpot})
        EXPECT_FALSE(GetTowerRace(c).has_value()) << CardNameText(c);
    EXPECT_STREQ(TowerName(TowerRace::Freeze, TowerType::Tower2), "Icycle");
    EXPECT_STREQ(CardNameText(CardName::FreezTower2), "FreezTower2");
}

class TowerStateTest : public BoardTest {};

TEST_F(TowerStateTest, FreshInstallHasOnlySingleShotActive) {
    Start();
    auto active = Towers().GetActiveTowers();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active.begin()->first, TowerRace::SingleTarget);
    EXPECT_EQ(active.begin()->second, TowerType::Tower1);
    EXPECT_EQ(Towers().ActiveTowerTemplates.size(), 1u);
    EXPECT_EQ(Towers().GetActiveTowerCardName(TowerRace::Poison), CardName::Coin);
    EXPECT_TRUE(Towers().IsAllTowersInactive(TowerRace::Break));
    // Stored in race order, Break last, with the integer values as keys.
    auto stored = nlohmann::ordered_json::parse(*storage.keyed.Get("AllTowerState"));
    std::vector<std::string> keys;
    for (auto it = stored.begin(); it != stored.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"0", "1", "2", "3", "20"}));
    EXPECT_TRUE(stored["0"]["0"]["IsActive"].get<bool>());
}

TEST_F(TowerStateTest, UpdateKeepsStoredFlagsAndAddsMissingRacesInactive) {
    // Outer keys are races and inner keys are tiers, both as integers: "1" with "2" active is
    // Poison at Tower3, and "0" with "1" active is SingleTarget at Tower2. Freeze, Splash and
    // Break are left out on purpose.
    storage.keyed.Set("AllTowerState", R"({"1": {"0": {"IsActive": false}, "1": {"IsActive": false},
        "2": {"IsActive": true}, "3": {"IsActive": false}}, "0": {"0": {"IsActive": false}, "1": {"IsActive": true},
        "2": {"IsActive": false}, "3": {"IsActive": false}}})");
    storage.prefs.SetInt("VCode", 30);  // a version update
    Start();
    EXPECT_TRUE(Towers().IsTowerActive(TowerRace::Poison, TowerType::Tower3));
    EXPECT_TRUE(Towers().IsTowerActive(TowerRace::SingleTarget, TowerType::Tower2));
    // The fresh-install default must not come back here, or SingleTarget would have two active
    // tiers.
    EXPECT_FALSE(Towers().IsTowerActive(TowerRace::SingleTarget, TowerType::Tower1))
        << "SingleTarget was stored";
    EXPECT_TRUE(Towers().AllTowersState.contains(TowerRace::Break));
    EXPECT_FALSE(Towers().IsActiveRace(TowerRace::Break));
    EXPECT_FALSE(Towers().IsActiveRace(TowerRace::Freeze));
    // The stored order (Poison first) is kept, so the active towers come in that order.
    auto active = Towers().GetActiveTowers();
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active.begin()->first, TowerRace::Poison);
}

TEST_F(TowerStateTest, ChangingTheTierOfARaceLeavesOnlyThatTier) {
    storage.keyed.Set("AllTowerState", R"({"2": {"0": {"IsActive": false}, "1": {"IsActive": false},
        "2": {"IsActive": false}, "3": {"IsActive": true}}})");
    Start();
    ASSERT_TRUE(Towers().IsTowerActive(TowerRace::Freeze, TowerType::Tower4));
    // Cleared so that the count below sees only the sound of this one change, not sounds played
    // during the start.
    audio.played.clear();
    Towers().ChangeActiveTower(TowerRace::Freeze, TowerType::Tower2);
    for (TowerType t : kAllTowerTypes)
        EXPECT_EQ(Towers().IsTowerActive(TowerRace::Freeze, t), t == TowerType::Tower2);
    EXPECT_EQ(audio.Count("activateTower"), 1);
    EXPECT_EQ(Towers().ActiveTowerTemplates.get(TowerRace::Freeze)[0]->type, TowerType::Tower2);
    // Index 1 is the base damage of a tower at merge level 1. The quotient is about 6.02 and is
    // held as the whole number 6.
    EXPECT_EQ(Towers().AllImpactDamages.at(TowerRace::Freeze)[1], 6.0)
        << "arrays follow the new tier: 40 / 6.65";
}

TEST_F(TowerStateTest, ReplacingARaceRemapsItsTowersAndRaisesTheCardEvent) {
    Start();
    Towers().ChangeActiveTower(TowerRace::Poison, TowerType::Tower1);
    // The map starts with each active race pointing to itself. The replacement then keeps the old
    // race as the key and changes the value, so a lookup by a tower's old race gives its new one.
    Towers().InitReplaceRaceMap();
    int raised = 0;
    Subscription heard = Cards().ActiveCardChangedAction.Subscribe([&raised] { ++raised; });

    Towers().ChangeActiveTower(TowerRace::Poison, TowerRace::Break, TowerType::Tower1);
    const auto& map = Towers().ReplaceRaceMap;
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(*map.get(TowerRace::SingleTarget), TowerRace::SingleTarget);
    EXPECT_EQ(*map.get(TowerRace::Poison), TowerRace::Break);
    EXPECT_FALSE(Towers().IsActiveRace(TowerRace::Poison));
    EXPECT_TRUE(Towers().IsTowerActive(TowerRace::Break, TowerType::Tower1));
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(Towers().ActiveTowerTemplates.contains(TowerRace::Poison));
    EXPECT_TRUE(Towers().ActiveTowerTemplates.contains(TowerRace::Break));
}

TEST_F(TowerStateTest, TemplatesDescribeAllTwentyKinds) {
    Start();
    ASSERT_EQ(Towers().templates.All().size(), 20u);
    // A set drops duplicates, so it reaches 20 entries only if no two templates share an id.
    std::set<int> ids;
    for (const auto& t : Towers().templates.All()) {
        ids.insert(t.towerID);
        EXPECT_GT(t.range, 1.0f) << t.name;
        EXPECT_TRUE(t.fire == "GeneralTowerFire" || t.fire == "MultishotTowerFire") << t.name;
    }
    EXPECT_EQ(ids.size(), 20u) << "towers merge by id, so every kind has its own";
    EXPECT_EQ(Towers().templates.Find(TowerRace::SingleTarget, TowerType::Tower4)->fire,
              "MultishotTowerFire");
}

// --- merge-level arrays -----------------------------------------------------------------------------

TEST_F(TowerStateTest, ImpactArrayOfTheActiveCardGrowsByHalfEachMergeLevel) {
    Start();
    const auto& a = Towers().AllImpactDamages.at(TowerRace::SingleTarget);
    EXPECT_EQ(a.size(), 1000u);
    EXPECT_EQ(a[0], 0.0);
    EXPECT_EQ(a[1], 5.0);
    EXPECT_EQ(a[2], 7.5);
    // The loop starts at 2 because entry 0 is zero and entry 1 is the base, so neither follows
    // from its neighbour. The exact comparison holds as long as each entry is computed as the one
    // before it times 1.5.
    for (std::size_t m = 2; m < a.size(); ++m) ASSERT_EQ(a[m], a[m - 1] * 1.5) << m;
    EXPECT_FALSE(Towers().AllDamagesOverTime.count(TowerRace::SingleTarget)) << "no poison, no entry";
    EXPECT_FALSE(Towers().AllImpactDamages.count(TowerRace::Freeze)) << "no active Freeze tower";
}

TEST_F(TowerStateTest, PoisonArrayIsOneStepAheadAndFollowsTheUpgradeLevel) {
    Start();
    Towers().ChangeActiveTower(TowerRace::Poison, TowerType::Tower1);
    const auto& a = Towers().AllImpactDamages.at(TowerRace::Poison);
    for (double v : a) ASSERT_EQ(v, 0.0);
    const auto& p = Towers().AllDamagesOverTime.at(TowerRace::Poison);
    // Here entry 0 already holds the base of 6, where the impact array has zero, so merge level 1
    // reads 6 * 1.5 = 9.
    EXPECT_EQ(p[0], 6.0);
    EXPECT_EQ(p[1], 9.0);
    EXPECT_EQ(p[2], 13.5);

    Cards().State(CardName::PoisonTower1).upgradeLevel = 3;
    // Changing the card's record alone does not touch the arrays; this call recomputes them, and
    // level 3 lifts the base from 6 to 9.
    Towers().InitDamageValues();
    EXPECT_EQ(Towers().AllDamagesOverTime.at(TowerRace::Poison)[0], 9.0);
}

TEST_F(TowerStateTest, MergeLevelsPastTheArraysKeepGrowingAndNeverOverflow) {
    Start();
    const auto& a = Towers().AllImpactDamages.at(TowerRace::SingleTarget);
    EXPECT_EQ(Towers().ImpactDamageAt(TowerRace::SingleTarget, 999), a[999]);
    EXPECT_DOUBLE_EQ(Towers().ImpactDamageAt(TowerRace::SingleTarget, 1000), a[999] * 1.5);
    // Level 1010 lies 11 steps past the last entry, 999, hence the eleventh power.
    EXPECT_DOUBLE_EQ(Towers().ImpactDamageAt(TowerRace::SingleTarget, 1010), a[999] * std::pow(1.5, 11));
    double huge = Towers().ImpactDamageAt(TowerRace::SingleTarget, 5000);
    EXPECT_TRUE(std::isfinite(huge));
    // 1.5 to the power of 4999 is near 10 to the 880, far beyond a double, so the result stops at
    // the largest finite value instead of becoming infinite.
    EXPECT_EQ(huge, DBL_MAX);

    // A tower at such a level takes its damage from there (and shows its level).
    UITower& t = Put(MergePos(0), 1000);
    EXPECT_DOUBLE_EQ(t.itower->ImpactDamage(), a[999] * 1.5);
    EXPECT_EQ(t.levelText->text->text, "1000");
}

TEST_F(TowerStateTest, PowerOfFiringTowersAndTheirCards) {
    Start();
    EXPECT_EQ(Towers().GetPowerOfTowersInFirePosition(), 0.0);
    Put(MergePos(0), 5);  // not firing, not counted
    Put(FirePos(0), 1);
    Put(FirePos(3), 3);
    // (5 + 5 * 2.25) / 0.75
    EXPECT_DOUBLE_EQ(Towers().GetPowerOfTowersInFirePosition(), (5.0 + 11.25) / 0.75);
    // 5 / 0.75 is 6.67 and gives 7, while 417.33 further down gives 417, so card power is rounded
    // to the nearest whole number.
    EXPECT_EQ(Towers().GetPower(CardName::SingleTargetTower1), 7);
    Cards().State(CardName::SingleTargetTower1).upgradeLevel = 20;
    EXPECT_EQ(Towers().GetPower(CardName::SingleTargetTower1), 417);  // 313 / 0.75
}

TEST_F(TowerStateTest, ComputeTowerDamageRefreshesOnlyThatCardsTowers) {
    Start();
    Towers().ChangeActiveTower(TowerRace::Poison, TowerType::Tower2);
    UITower& single = Put(MergePos(0), 2);
    UITower& poison = Put(FirePos(1), 2, TowerRace::Poison);
    double singleBefore = single.itower->ImpactDamage(), poisonBefore = poison.itower->ImpactDamage();

    Cards().State(CardName::SingleTargetTower1).upgradeLevel = 10;
    // Poison is upgraded too, so its array really changes; otherwise its unchanged tower would
    // prove nothing.
    Cards().State(CardName::PoisonTower2).upgradeLevel = 10;
    Towers().InitDamageValues();
    EXPECT_EQ(single.itower->ImpactDamage(), singleBefore) << "towers keep their values until told";
    Towers().ComputeTowerDamage(CardName::SingleTargetTower1);
    // 34 is the base damage at upgrade level 10, and the tower stands at merge level 2, one step
    // of 1.5 above it.
    EXPECT_DOUBLE_EQ(single.itower->ImpactDamage(), 34 * 1.5);
    EXPECT_EQ(poison.itower->ImpactDamage(), poisonBefore);
}

}  // namespace
}  // namespace bv::testing
