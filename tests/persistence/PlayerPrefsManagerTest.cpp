/*
 * Checks the player's stored preferences against one table that pairs each property with its store
 * key, stored type and default. Most tests loop over that table and go through its type-erased
 * getter and setter, so a row added there is covered by those loops at once. The fixture keeps the
 * store, log and settings that the manager is built on, which lets a test look at the raw key
 * behind a property or plant a bad value under it. The last two tests leave the table and check
 * how a running level number is turned into a position within its area.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "persistence/MarketConstants.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/MemoryStores.h"
#include "platform/Settings.h"
#include "session/GameplayBaseTables.h"

namespace bv {
namespace {

using P = PlayerPrefsManager;
using Value = std::variant<int, float, bool, std::string>;

// One row of the table. Getter and setter work on the variant, so a single loop can drive int,
// float, bool and string properties; the alternative held in fallback tells which type the row
// really has, and set throws std::bad_variant_access if it is handed another one.
struct Prop {
    std::string name;
    std::string key;
    PrefType type;
    Value fallback;
    std::function<Value(const P&)> get;
    std::function<void(P&, const Value&)> set;
};

// T is deduced from the default and from both member pointers, and these must agree: a float
// property needs 1.0f as its default, since 1 or 1.0 would not compile.
template <typename T>
Prop Make(const char* name, const char* key, T fallback, T (P::*getter)() const, void (P::*setter)(T)) {
    // Bool shares the integer type here, because the store has no boolean of its own: true is kept
    // as 1 and false as 0.
    PrefType type = std::is_same_v<T, float> ? PrefType::Float : PrefType::Int;
    return {name,
            key,
            type,
            Value(fallback),
            [getter](const P& p) { return Value((p.*getter)()); },
            [setter](P& p, const Value& v) { (p.*setter)(std::get<T>(v)); }};
}

// Text needs its own maker: the getter returns std::string while the setter takes
// std::string_view, so no single T would fit both pointers in Make.
Prop MakeText(const char* name, const char* key, std::string fallback, std::string (P::*getter)() const,
              void (P::*setter)(std::string_view)) {
    return {name,
            key,
            PrefType::String,
            Value(std::move(fallback)),
            [getter](const P& p) { return Value((p.*getter)()); },
            [setter](P& p, const Value& v) { (p.*setter)(std::get<std::string>(v)); }};
}

// Builds the row from the bare property name, so label, getter and setter cannot drift apart:
// PROP(CurrentLevel, "CL", 1) becomes Make("CurrentLevel", "CL", 1, &P::CurrentLevel,
// &P::SetCurrentLevel).
#define PROP(Name, key, fallback) Make(#Name, key, fallback, &P::Name, &P::Set##Name)

// The whole key table with the values a fresh installation reads.
std::vector<Prop> AllProperties() {
    return {
        PROP(CurrentLevel, "CL", 1),
        PROP(CurrentArea, "Area", 1),
        PROP(EnergyAmount, "Eng", 16),
        PROP(CoinAmount, "VolUp", 0),
        PROP(GemAmount, "VolDown", 0),
        PROP(SpeedMultiplier, "SPDMul", 1.0f),
        PROP(EnergyMultiplier, "EngMul", 1),
        PROP(AutoMerge, "ATMG", false),
        PROP(LastPassedLevel, "LPlevel", 0),
        PROP(LastFailedLevel, "LFlevel", 0),
        PROP(BossLevelFailed, "BossFailed", false),
        PROP(FailedBossLevelNumber, "FBLNum", 0),
        PROP(VersionCode, "VCode", 0),
        PROP(FirstGameOpenVersionCode, "FVCode", 0),
        PROP(GamePausedTimestamp, "GPT", 2147483647),
        PROP(RateUsShownInLevelNumber, "RtUs", 0),
        PROP(IsUserRatedUs, "UsrRt", false),
        PROP(Attack2xEndTimestamp, "Att2", 0),
        PROP(Energy2xEndTimestamp, "En2", 0),
        PROP(AutoMergeEndTimestamp, "AMT", 0),
        PROP(SpecialOfferEndTimestamp, "SOET", 0),
        PROP(StarterPackStarted, "StPck", false),
        PROP(FirstPurchase, "FPUR", false),
        PROP(LastOpenFreeChestTimestamp, "FCTM", 0),
        PROP(HasActiveChest, "AC_Chest", false),
        PROP(CurrentChestType, "Cur_CH", 0),
        PROP(Area6StartChestOpened, "A6SC", false),
        PROP(Package1FirstBuyIsDone, "P1FB", false),
        PROP(Package2FirstBuyIsDone, "P2FB", false),
        PROP(Package3FirstBuyIsDone, "P3FB", false),
        PROP(Package4FirstBuyIsDone, "P4FB", false),
        PROP(Package5FirstBuyIsDone, "P5FB", false),
        PROP(Package6FirstBuyIsDone, "P6FB", false),
        PROP(TutorialStep, "TutStep", 0),
        PROP(EnemyGreenIntroduced, "EnGrIn", false),
        PROP(EnemyRedIntroduced, "EnReIn", false),
        PROP(EnemyBlueIntroduced, "EnBlIn", false),
        PROP(EnemyBrownIntroduced, "EnBrIn", false),
        PROP(EnemyShieldIntroduced, "EnShldIn", false),
        PROP(BossFightIntroduced, "BsF8In", false),
        PROP(PoisonTowerIntroduced, "PT_Intro", false),
        PROP(FreezeTowerIntroduced, "FRZ_Intro", false),
        PROP(SplashTowerIntroduced, "SP_Intro", false),
        PROP(AutoMergeIntroduced, "ATMGINT", false),
        PROP(ShowCardViewButton, "CardView", false),
        PROP(ShowShopViewButton, "ShopView", false),
        PROP(BoosterGemPrice, "BSTGP", 6),
        PROP(LevelFailCoinReward, "LFCR", 25),
        PROP(BasicChestCost, "BCC", 100),
        PROP(PowerChestCost, "PCC", 360),
        PROP(UltraChestCost, "UCC", 900),
        PROP(ImpactDamageCommon, "CommonIDmg", 1.25f),
        PROP(ImpactDamageRare, "RareIDmg", 1.4f),
        PROP(ImpactDamageEpic, "EpicIDmg", 1.5f),
        PROP(ImpactDamageLegendary, "LegIDmg", 2.0f),
        PROP(UIShowMultiplier, "UIDmgMult", 6.65f),
        PROP(StatusMultiplier, "SMul", 1.0f),
        PROP(InitialEnemyHealth, "InitEH", 10.0f),
        PROP(GrowthFactor, "GFac", 1.3f),
        PROP(DPG, "DPG", 200),
        PROP(EnemyHealthReducerIntervalInSecond, "EHRI", 300),
        PROP(LastBossFailTimestamp, "LBFT", 0),
        PROP(AIHeathReduceFactor, "AIHRF", 1.0f),
        PROP(LastBossFailRemainigHealthRatio, "LBFRHR", 0.0f),
        MakeText("PlayerUsername", "PUN", "Wanderer", &P::PlayerUsername, &P::SetPlayerUsername),
        MakeText("NakamaAuthToken", "NAT", "", &P::NakamaAuthToken, &P::SetNakamaAuthToken),
        MakeText("NakamaServerIP", "NSIP", "10.1.2.3", &P::NakamaServerIP, &P::SetNakamaServerIP),
        PROP(NakamaServerPort, "NSPort", 7350),
        PROP(IsUserBlocked, "IUB", false),
        PROP(IsMusicOn, "Music", true),
        PROP(IsSoundOn, "Sound", true),
    };
}

#undef PROP

// A value no default equals.
Value SampleFor(const Prop& p) {
    if (std::holds_alternative<int>(p.fallback)) return 42;  // one every property holds: a level too
    // 0.75 has an exact binary form, so it can be compared with == after the round trip.
    if (std::holds_alternative<float>(p.fallback)) return 0.75f;
    // A bool has no third value, so the opposite of the default is the one that differs from it.
    if (std::holds_alternative<bool>(p.fallback)) return !std::get<bool>(p.fallback);
    return std::string("Darya");
}

// Holds what the manager is built on. Managers made within one test share the same store, so a
// value written through one is still there for the next.
class PlayerPrefsManagerTest : public ::testing::Test {
  protected:
    PlayerPrefsManagerTest() {
        localization.LoadLanguage("en", R"({"Guest": "Wanderer"})");
        settings.Set("NAKAMA_SERVER_IP", "10.1.2.3");
    }
    // Sets build before the manager is constructed from it, so a test that wants another market
    // has to make a new manager.
    P Make(MarketName market = MarketName::Google_International) {
        build = BuildConstants::ForMarket(market);
        return P(store, log, build, settings, &localization);
    }

    MemoryPrefStore store;
    Log log;
    Settings settings;
    Localization localization;
    BuildConstants build;
    const std::vector<Prop> props = AllProperties();
};

// The second loop starts after all the getters have run, so it also catches a getter that writes
// under another property's key.
TEST_F(PlayerPrefsManagerTest, FreshStoreReadsEveryDefaultAndWritesNothing) {
    P prefs = Make();
    for (const Prop& p : props) EXPECT_EQ(p.get(prefs), p.fallback) << p.name;
    for (const Prop& p : props) EXPECT_FALSE(store.HasKey(p.key)) << p.name << " wrote its default back";
}

TEST_F(PlayerPrefsManagerTest, EverySetterWritesItsOwnKeyWithItsTypeAtOnce) {
    P prefs = Make();
    std::set<std::string> keys;
    for (const Prop& p : props) {
        keys.insert(p.key);
        Value sample = SampleFor(p);
        p.set(prefs, sample);
        // Asked straight after the set and before any Save, so the value must already be in the
        // store, under this key and with this type.
        EXPECT_EQ(store.TypeOf(p.key), p.type) << p.name;
        EXPECT_EQ(p.get(prefs), sample) << p.name;
        if (std::holds_alternative<bool>(sample)) {
            EXPECT_EQ(store.GetInt(p.key), std::get<bool>(sample) ? 1 : 0) << p.name;
        }
    }
    // The set drops duplicates, so equal sizes mean that no key occurs twice in the table.
    EXPECT_EQ(keys.size(), props.size()) << "two properties share a key";
    EXPECT_EQ(store.flushes, 0) << "setters do not flush";
    prefs.Save();
    EXPECT_EQ(store.flushes, 1);
}

// Both values are written whatever the default is. For IsMusicOn, which defaults to true, reading
// false proves that a stored 0 is told apart from an absent key.
TEST_F(PlayerPrefsManagerTest, BooleansWrittenFalseReadFalseAndTrueReadTrue) {
    P prefs = Make();
    for (const Prop& p : props) {
        if (!std::holds_alternative<bool>(p.fallback)) continue;
        p.set(prefs, Value(false));
        EXPECT_EQ(p.get(prefs), Value(false)) << p.name;
        p.set(prefs, Value(true));
        EXPECT_EQ(p.get(prefs), Value(true)) << p.name;
    }
}

// A present integer other than 1 means false and not the default: IsMusicOn holding 2 reads false,
// although it reads true when the key is absent.
TEST_F(PlayerPrefsManagerTest, BooleanKeyHoldingAnyIntegerButOneReadsFalse) {
    P prefs = Make();
    for (const Prop& p : props) {
        if (!std::holds_alternative<bool>(p.fallback)) continue;
        for (int raw : {2, -1, 0}) {
            store.SetInt(p.key, raw);
            EXPECT_EQ(p.get(prefs), Value(false)) << p.name << " holding " << raw;
        }
    }
}

// Plants a value of the wrong type under each key: an integer for text, a float for integers and
// booleans, an integer for floats. The getter must neither convert it nor fail.
TEST_F(PlayerPrefsManagerTest, ValueOfAnotherTypeReadsAsDefault) {
    P prefs = Make();
    for (const Prop& p : props) {
        if (p.type == PrefType::String)
            store.SetInt(p.key, 5);
        else if (p.type == PrefType::Int)
            store.SetFloat(p.key, 1.0f);
        else
            store.SetInt(p.key, 1);
        EXPECT_EQ(p.get(prefs), p.fallback) << p.name;
    }
}

// Each property is first moved off its default, so a key that survived the deletion would show.
TEST_F(PlayerPrefsManagerTest, DeleteAllPrefsBringsBackEveryDefault) {
    P prefs = Make();
    for (const Prop& p : props) p.set(prefs, SampleFor(p));
    prefs.DeleteAllPrefs();
    for (const Prop& p : props) EXPECT_EQ(p.get(prefs), p.fallback) << p.name;
}

// Built by hand instead of with Make, to pass empty settings and a null localization; the manager
// has to accept the null and use its built-in texts.
TEST_F(PlayerPrefsManagerTest, GuestNameAndServerAddressFallBackWithoutLocalisationOrSetting) {
    Settings none;
    P prefs(store, log, build, none, nullptr);
    EXPECT_EQ(prefs.PlayerUsername(), "Guest");
    EXPECT_EQ(prefs.NakamaServerIP(), "127.0.0.1");
}

// The rows sit on both sides of area borders. In the shipped table level 50 closes the first area
// and 51 is again level 1; 525 gives 75, so its area starts at 451. In the Dev table the first
// area ends at 32 and the second at 44, so 116 giving 12 means an area that starts at 105.
TEST_F(PlayerPrefsManagerTest, CurrentLevelInAreaCountsFromTheAreasFirstLevel) {
    struct Case {
        MarketName market;
        int level, inArea;
    };
    const MarketName shipped = MarketName::Google_International;
    for (Case c : {Case{shipped, 1, 1},
                   {shipped, 50, 50},
                   {shipped, 51, 1},
                   {shipped, 100, 50},
                   {shipped, 101, 1},
                   {shipped, 525, 75},
                   {MarketName::Dev, 32, 32},
                   {MarketName::Dev, 33, 1},
                   {MarketName::Dev, 44, 12},
                   {MarketName::Dev, 45, 1},
                   {MarketName::Dev, 116, 12}}) {
        // A new manager for each row, since the level table depends on the market.
        P prefs = Make(c.market);
        prefs.SetCurrentLevel(c.level);
        // Drops whatever was logged so far, so the single line expected below comes from
        // CurrentLevelInArea.
        log.Clear();
        EXPECT_EQ(prefs.CurrentLevelInArea(), c.inArea) << MarketNameName(c.market) << " level " << c.level;
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text, "CurrentLevelInArea:::: " + std::to_string(c.inArea));
    }
}

// Two separate implementations must agree: the manager's own count and the walk in
// GameplayBaseTables. The tables are compared first, so a later mismatch points at the counting
// and not at the data.
TEST_F(PlayerPrefsManagerTest, CurrentLevelInAreaAgreesWithTheSessionsWalkOnEveryLevel) {
    for (bool dev : {false, true}) {
        P prefs = Make(dev ? MarketName::Dev : MarketName::Google_International);
        GameplayBaseTables tables;
        tables.numberOfLevelsInArea = GameplayBaseTables::BuiltInNumberOfLevelsInArea(dev);
        EXPECT_EQ(prefs.numberOfLevelsInArea, tables.numberOfLevelsInArea);
        for (int level = 1; level <= tables.GetLevelCount(8); ++level) {
            prefs.SetCurrentLevel(level);
            // ASSERT stops at the first wrong level; one shifted border would otherwise report
            // each level after it.
            ASSERT_EQ(prefs.CurrentLevelInArea(), tables.LevelInAreaOf(level).levelInArea)
                << "level " << level;
        }
    }
}

}  // namespace
}  // namespace bv
