/*
 * Checks the per-card attack table of AttackValues, first as a calculation and then as something
 * stored. The plain tests build a table in memory and compare its lists, single levels and the
 * power derived from them with worked numbers. The store tests go through Load, whose result tells
 * whether the table was rebuilt (true) or taken from the store as it stands (false).
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "board/AttackValues.h"
#include "platform/Log.h"
#include "platform/MemoryStores.h"

namespace bv {
namespace {

AttackValues Built() {
    AttackValues v;
    v.InitAttackValues(AttackValues::Growth{});
    return v;
}

TEST(AttackValuesTest, ImpactListOfTheFirstSingleTargetCardHasTheWorkedValues) {
    AttackValues v = Built();
    // The index is the level, so a 0 sits in front for level 0 and level 20 is the last entry.
    // Exact comparison fits here because the values are already rounded to whole numbers.
    EXPECT_EQ(v.GetImpactDamage(CardName::SingleTargetTower1),
              (AttackValues::List{0,  5,  6,  7,  9,   11,  14,  17,  22,  27, 34,
                                  42, 52, 66, 82, 103, 128, 160, 200, 250, 313}));
}

TEST(AttackValuesTest, WorkedValuesOfOtherCards) {
    AttackValues v = Built();
    // The poison flag picks the getter, so one card can be checked on both lists: PoisonTower1 has
    // 6 over time at level 1 but 0 on impact even at level 5. The 241 after 120 shows that a level
    // is not simply the rounded value before it doubled.
    struct Case {
        CardName card;
        bool poison;
        int level;
        float expected;
    } cases[] = {
        {CardName::SingleTargetTower4, false, 1, 60},  {CardName::SingleTargetTower4, false, 2, 120},
        {CardName::SingleTargetTower4, false, 3, 241}, {CardName::PoisonTower1, true, 1, 6},
        {CardName::PoisonTower1, true, 2, 8},          {CardName::PoisonTower1, true, 3, 9},
        {CardName::BreakTower1, false, 1, 12},         {CardName::PoisonTower1, false, 5, 0},
    };
    for (const auto& c : cases) {
        float got = c.poison ? v.GetDamageOverTime(c.card, c.level) : v.GetImpactDamage(c.card, c.level);
        EXPECT_EQ(got, c.expected) << CardNameText(c.card) << " level " << c.level
                                   << (c.poison ? " poison" : " impact");
    }
}

TEST(AttackValuesTest, ListShapesFollowTheCardsKinds) {
    AttackValues v = Built();
    for (const auto& [card, list] : v.impactDamage) {
        EXPECT_EQ(list.size(), 21u) << CardNameText(card);
        EXPECT_EQ(v.GetDamageOverTime(card).size(), 21u) << "every card has a poison list, zeros or not";
        EXPECT_TRUE(v.GetRange(card).empty());
        EXPECT_EQ(list[0], 0.0f);
    }
    // Guards the loop above as well: over an empty map it would pass without checking a single
    // card.
    EXPECT_EQ(v.impactDamage.size(), 20u);
    EXPECT_EQ(v.GetFireInterval(CardName::SingleTargetTower4).size(), 11u);
    EXPECT_TRUE(v.GetStunTime(CardName::SingleTargetTower1).empty());
    EXPECT_TRUE(v.GetSplashRadius(CardName::FreezTower1).empty());
    EXPECT_EQ(v.GetSplashRadius(CardName::FreezTower4).size(), 21u);
}

TEST(AttackValuesTest, LevelGettersClampPastTheEndButPoisonDoesNot) {
    AttackValues v = Built();
    // Fire intervals have 11 entries, so level 15 reads the entry of level 10. Impact level 50
    // likewise reads level 20, which is 313.
    EXPECT_FLOAT_EQ(v.GetFireInterval(CardName::SingleTargetTower4, 15), 0.75f);
    EXPECT_FLOAT_EQ(v.GetStunTime(CardName::FreezTower3, 7), 1.5f);
    EXPECT_FLOAT_EQ(v.GetImpactDamage(CardName::SingleTargetTower1, 50), 313.0f);
    EXPECT_EQ(v.GetStunTime(CardName::SingleTargetTower1, 3), 0.0f) << "no list reads 0";
    EXPECT_EQ(v.GetDamageOverTime(CardName::PoisonTower1, 21), 0.0f) << "outside the list";
    EXPECT_EQ(v.GetDamageOverTime(CardName::PoisonTower1, 20),
              v.GetDamageOverTime(CardName::PoisonTower1).back());
}

TEST(AttackValuesTest, PowerIsDamageRateRoundedHalfToEven) {
    AttackValues v = Built();
    EXPECT_EQ(v.GetPower(CardName::SingleTargetTower1, 1), 7);  // 5 / 0.75 = 6.67
    // Poison counts too: PoisonTower2 level 1 is (6 + 5) / 0.75 = 14.67.
    EXPECT_EQ(v.GetImpactDamage(CardName::PoisonTower2, 1), 6.0f);
    EXPECT_EQ(v.GetDamageOverTime(CardName::PoisonTower2, 1), 5.0f);
    EXPECT_EQ(v.GetPower(CardName::PoisonTower2, 1), 15);
    EXPECT_EQ(v.GetPower(CardName::TowerSpawner, 1), 0) << "not a tower card";
}

TEST(AttackValuesTest, GrowthPreferencesShapeTheTable) {
    AttackValues v;
    AttackValues::Growth g;
    g.common = 2.0f;
    // A multiplier of 1 leaves the raw damage visible: 30 at level 1, doubled three times by level
    // 4, so 30 * 2 * 2 * 2 = 240.
    g.uiShowMultiplier = 1.0f;
    v.InitAttackValues(g);
    EXPECT_EQ(v.GetImpactDamage(CardName::SingleTargetTower1, 1), 30.0f);
    EXPECT_EQ(v.GetImpactDamage(CardName::SingleTargetTower1, 4), 240.0f);
}

class AttackValuesStoreTest : public ::testing::Test {
  protected:
    // GoogleTest makes a new fixture for each test, so the store starts empty there, while the
    // tables within one test share it.
    MemoryKeyedStore store;
    Log log;
};

TEST_F(AttackValuesStoreTest, EmptyStoreIsRebuiltAndSavedUnderItsSixKeys) {
    AttackValues v;
    EXPECT_TRUE(v.Load(store, false, AttackValues::Growth{}, log));
    EXPECT_TRUE(log.Contains("AllAttackValues FirstRun: False"));
    auto doc = nlohmann::json::parse(*store.Get("AllAttackValues"));
    for (const char* key :
         {"impactDamage", "fireInterval", "range", "damageOverTime", "stunTime", "splashRadius"})
        EXPECT_TRUE(doc.contains(key)) << key;
    EXPECT_EQ(doc["impactDamage"]["5"][20], 313);
}

TEST_F(AttackValuesStoreTest, StoredTableIsUsedAsItIsUntilAFirstRun) {
    AttackValues first;
    first.Load(store, false, AttackValues::Growth{}, log);
    AttackValues::Growth steeper;
    steeper.common = 3.0f;

    AttackValues later;
    EXPECT_FALSE(later.Load(store, false, steeper, log));
    EXPECT_EQ(later.impactDamage, first.impactDamage) << "changed preferences wait for a version update";
    EXPECT_EQ(later.fireInterval, first.fireInterval);
    EXPECT_EQ(later.stunSlowTime, first.stunSlowTime);

    AttackValues updated;
    // The flag alone forces this rebuild, since the stored table is still readable.
    EXPECT_TRUE(updated.Load(store, true, steeper, log));
    EXPECT_TRUE(log.Contains("AllAttackValues FirstRun: True"));
    EXPECT_EQ(updated.GetImpactDamage(CardName::SingleTargetTower1, 2),
              14.0f);  // floor(90) / 6.65 = 13.5 -> 14
}

TEST_F(AttackValuesStoreTest, DamagedOrIncompleteTableIsRebuilt) {
    for (const char* stored : {"{not json", R"({"impactDamage": {}})", "[]", "{}"}) {
        // Set again on each pass, because the Load of the pass before saved a good table under
        // this key. The cases are text that does not parse, an object without most of its lists,
        // an array and an empty object.
        store.Set("AllAttackValues", stored);
        AttackValues v;
        EXPECT_TRUE(v.Load(store, false, AttackValues::Growth{}, log)) << stored;
        EXPECT_EQ(v.GetImpactDamage(CardName::BreakTower1, 1), 12.0f) << stored;
    }
}

}  // namespace
}  // namespace bv
