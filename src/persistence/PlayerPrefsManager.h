#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/MarketConstants.h"
#include "platform/Stores.h"

namespace bv {

class Localization;
class Log;
class Settings;

// Every small persistent value of the game behind a typed property with a fixed key. A getter
// returns the default while its key is absent (or holds a value of another type) and never writes
// it back; a setter writes at once and leaves durability to Save() and the profile's commits.
// Booleans are kept as integers 1 and 0 and read true only for 1.
class PlayerPrefsManager {
  public:
    PlayerPrefsManager(PrefStore& store, Log& log, const BuildConstants& build, const Settings& settings,
                       const Localization* localization);

    // --- balance constants ----------------------------------------------------------------------
    static constexpr float IMPACT_DAMAGE_COMMON = 1.25f;
    static constexpr float IMPACT_DAMAGE_RARE = 1.4f;
    static constexpr float IMPACT_DAMAGE_EPIC = 1.5f;
    static constexpr float IMPACT_DAMAGE_LEGENDARY = 2.0f;
    static constexpr float INIT_UI_SHOW_DAMAGE_MULTIPLIER = 6.65f;
    static constexpr int DEFAULT_BOOSTER_GEM_PRICE = 6;
    static constexpr int DEFAULT_LEVEL_FAIL_COIN_REWARD = 25;
    static constexpr int DEFAULT_PACKAGE1_GEM_AMOUNT = 250;
    static constexpr int DEFAULT_PACKAGE2_GEM_AMOUNT = 500;
    static constexpr int DEFAULT_PACKAGE3_GEM_AMOUNT = 1200;
    static constexpr int DEFAULT_PACKAGE4_GEM_AMOUNT = 2500;
    static constexpr int DEFAULT_PACKAGE5_GEM_AMOUNT = 6500;
    static constexpr int DEFAULT_PACKAGE6_GEM_AMOUNT = 14000;
    static constexpr int DEFAULT_GEM2COIN1_PRICE = 150;
    static constexpr int DEFAULT_GEM2COIN2_PRICE = 1300;
    static constexpr int DEFAULT_GEM2COIN3_PRICE = 6000;
    static constexpr int DEFAULT_GEM2COIN1_AMOUNT = 1000;
    static constexpr int DEFAULT_GEM2COIN2_AMOUNT = 10000;
    static constexpr int DEFAULT_GEM2COIN3_AMOUNT = 50000;
    static constexpr int DEFAULT_BASIC_CHEST_COST = 100;
    static constexpr int DEFAULT_POWER_CHEST_COST = 360;
    static constexpr int DEFAULT_ULTRA_CHEST_COST = 900;
    static constexpr int FreeChestTimeoutSec = 14400;
    static constexpr int AutoMergeTimeoutSec = 900;
    static constexpr int Attack2xTimeoutSec = 900;
    static constexpr int Energy2xTimeoutSec = 900;
    static constexpr float Attack2xFactor = 1.5f;
    static constexpr int Energy2xFactor = 2;
    static constexpr int ShieldEnemyIntroAreaNumber = 6;
    static constexpr float Default_InitEnemyHelath = 10.0f;
    static constexpr float Default_GrowthFactor = 1.3f;
    static constexpr int Default_DPG = 200;
    static constexpr int LastLevelNumber = 525;
    static constexpr int LeaderboardAreaCount = 10;
    static constexpr int BossLevelMultiple = 4;

    // --- progress and currencies ----------------------------------------------------------------
    // Clamped to the levels the game has: a stored 0 or 600 starts at the first or the last level.
    int CurrentLevel() const;
    void SetCurrentLevel(int v) { store_.SetInt("CL", v); }
    int CurrentArea() const { return Int("Area", 1); }
    void SetCurrentArea(int v) { store_.SetInt("Area", v); }
    int EnergyAmount() const { return Int("Eng", 16); }
    void SetEnergyAmount(int v) { store_.SetInt("Eng", v); }
    int CoinAmount() const { return Int("VolUp", 0); }
    void SetCoinAmount(int v) { store_.SetInt("VolUp", v); }
    int GemAmount() const { return Int("VolDown", 0); }
    void SetGemAmount(int v) { store_.SetInt("VolDown", v); }
    float SpeedMultiplier() const { return FloatIn("SPDMul", 1.0f, kLeastMultiplierF, kMostMultiplierF); }
    void SetSpeedMultiplier(float v) { store_.SetFloat("SPDMul", v); }
    int EnergyMultiplier() const { return Int("EngMul", 1); }
    void SetEnergyMultiplier(int v) { store_.SetInt("EngMul", v); }
    bool AutoMerge() const { return Bool("ATMG"); }
    void SetAutoMerge(bool v) { SetBool("ATMG", v); }
    int LastPassedLevel() const { return Int("LPlevel", 0); }
    void SetLastPassedLevel(int v) { store_.SetInt("LPlevel", v); }
    int LastFailedLevel() const { return Int("LFlevel", 0); }
    void SetLastFailedLevel(int v) { store_.SetInt("LFlevel", v); }
    bool BossLevelFailed() const { return Bool("BossFailed"); }
    void SetBossLevelFailed(bool v) { SetBool("BossFailed", v); }
    int FailedBossLevelNumber() const { return Int("FBLNum", 0); }
    void SetFailedBossLevelNumber(int v) { store_.SetInt("FBLNum", v); }
    int VersionCode() const { return Int("VCode", 0); }
    void SetVersionCode(int v) { store_.SetInt("VCode", v); }
    int FirstGameOpenVersionCode() const { return Int("FVCode", 0); }
    void SetFirstGameOpenVersionCode(int v) { store_.SetInt("FVCode", v); }
    // Never paused yet reads as the far future, so no idle time is counted on a fresh install.
    int GamePausedTimestamp() const { return Int("GPT", 2147483647); }
    void SetGamePausedTimestamp(int v) { store_.SetInt("GPT", v); }
    int RateUsShownInLevelNumber() const { return Int("RtUs", 0); }
    void SetRateUsShownInLevelNumber(int v) { store_.SetInt("RtUs", v); }
    bool IsUserRatedUs() const { return Bool("UsrRt"); }
    void SetIsUserRatedUs(bool v) { SetBool("UsrRt", v); }

    // --- booster, offer and chest timers and chest state ----------------------------------------
    int Attack2xEndTimestamp() const { return Int("Att2", 0); }
    void SetAttack2xEndTimestamp(int v) { store_.SetInt("Att2", v); }
    int Energy2xEndTimestamp() const { return Int("En2", 0); }
    void SetEnergy2xEndTimestamp(int v) { store_.SetInt("En2", v); }
    int AutoMergeEndTimestamp() const { return Int("AMT", 0); }
    void SetAutoMergeEndTimestamp(int v) { store_.SetInt("AMT", v); }
    int SpecialOfferEndTimestamp() const { return Int("SOET", 0); }
    void SetSpecialOfferEndTimestamp(int v) { store_.SetInt("SOET", v); }
    bool StarterPackStarted() const { return Bool("StPck"); }
    void SetStarterPackStarted(bool v) { SetBool("StPck", v); }
    bool FirstPurchase() const { return Bool("FPUR"); }
    void SetFirstPurchase(bool v) { SetBool("FPUR", v); }
    int LastOpenFreeChestTimestamp() const { return Int("FCTM", 0); }
    void SetLastOpenFreeChestTimestamp(int v) { store_.SetInt("FCTM", v); }
    bool HasActiveChest() const { return Bool("AC_Chest"); }
    void SetHasActiveChest(bool v) { SetBool("AC_Chest", v); }
    // A ChestType value.
    int CurrentChestType() const { return Int("Cur_CH", 0); }
    void SetCurrentChestType(int v) { store_.SetInt("Cur_CH", v); }
    bool Area6StartChestOpened() const { return Bool("A6SC"); }
    void SetArea6StartChestOpened(bool v) { SetBool("A6SC", v); }
    bool Package1FirstBuyIsDone() const { return Bool("P1FB"); }
    void SetPackage1FirstBuyIsDone(bool v) { SetBool("P1FB", v); }
    bool Package2FirstBuyIsDone() const { return Bool("P2FB"); }
    void SetPackage2FirstBuyIsDone(bool v) { SetBool("P2FB", v); }
    bool Package3FirstBuyIsDone() const { return Bool("P3FB"); }
    void SetPackage3FirstBuyIsDone(bool v) { SetBool("P3FB", v); }
    bool Package4FirstBuyIsDone() const { return Bool("P4FB"); }
    void SetPackage4FirstBuyIsDone(bool v) { SetBool("P4FB", v); }
    bool Package5FirstBuyIsDone() const { return Bool("P5FB"); }
    void SetPackage5FirstBuyIsDone(bool v) { SetBool("P5FB", v); }
    bool Package6FirstBuyIsDone() const { return Bool("P6FB"); }
    void SetPackage6FirstBuyIsDone(bool v) { SetBool("P6FB", v); }

    // --- tutorial and introduction flags --------------------------------------------------------
    int TutorialStep() const { return Int("TutStep", 0); }
    void SetTutorialStep(int v) { store_.SetInt("TutStep", v); }
    bool EnemyGreenIntroduced() const { return Bool("EnGrIn"); }
    void SetEnemyGreenIntroduced(bool v) { SetBool("EnGrIn", v); }
    bool EnemyRedIntroduced() const { return Bool("EnReIn"); }
    void SetEnemyRedIntroduced(bool v) { SetBool("EnReIn", v); }
    bool EnemyBlueIntroduced() const { return Bool("EnBlIn"); }
    void SetEnemyBlueIntroduced(bool v) { SetBool("EnBlIn", v); }
    bool EnemyBrownIntroduced() const { return Bool("EnBrIn"); }
    void SetEnemyBrownIntroduced(bool v) { SetBool("EnBrIn", v); }
    bool EnemyShieldIntroduced() const { return Bool("EnShldIn"); }
    void SetEnemyShieldIntroduced(bool v) { SetBool("EnShldIn", v); }
    bool BossFightIntroduced() const { return Bool("BsF8In"); }
    void SetBossFightIntroduced(bool v) { SetBool("BsF8In", v); }
    bool PoisonTowerIntroduced() const { return Bool("PT_Intro"); }
    void SetPoisonTowerIntroduced(bool v) { SetBool("PT_Intro", v); }
    bool FreezeTowerIntroduced() const { return Bool("FRZ_Intro"); }
    void SetFreezeTowerIntroduced(bool v) { SetBool("FRZ_Intro", v); }
    bool SplashTowerIntroduced() const { return Bool("SP_Intro"); }
    void SetSplashTowerIntroduced(bool v) { SetBool("SP_Intro", v); }
    bool AutoMergeIntroduced() const { return Bool("ATMGINT"); }
    void SetAutoMergeIntroduced(bool v) { SetBool("ATMGINT", v); }
    bool ShowCardViewButton() const { return Bool("CardView"); }
    void SetShowCardViewButton(bool v) { SetBool("CardView", v); }
    bool ShowShopViewButton() const { return Bool("ShopView"); }
    void SetShowShopViewButton(bool v) { SetBool("ShopView", v); }

    // --- balance values (most are never written, so they read the shipped balance) ------------
    int BoosterGemPrice() const { return IntIn("BSTGP", DEFAULT_BOOSTER_GEM_PRICE, 0, kMost); }
    void SetBoosterGemPrice(int v) { store_.SetInt("BSTGP", v); }
    int LevelFailCoinReward() const { return IntIn("LFCR", DEFAULT_LEVEL_FAIL_COIN_REWARD, 0, kMost); }
    void SetLevelFailCoinReward(int v) { store_.SetInt("LFCR", v); }
    int BasicChestCost() const { return IntIn("BCC", DEFAULT_BASIC_CHEST_COST, 0, kMost); }
    void SetBasicChestCost(int v) { store_.SetInt("BCC", v); }
    int PowerChestCost() const { return IntIn("PCC", DEFAULT_POWER_CHEST_COST, 0, kMost); }
    void SetPowerChestCost(int v) { store_.SetInt("PCC", v); }
    int UltraChestCost() const { return IntIn("UCC", DEFAULT_ULTRA_CHEST_COST, 0, kMost); }
    void SetUltraChestCost(int v) { store_.SetInt("UCC", v); }
    float ImpactDamageCommon() const { return FloatIn("CommonIDmg", IMPACT_DAMAGE_COMMON, 0, kMostGrowth); }
    void SetImpactDamageCommon(float v) { store_.SetFloat("CommonIDmg", v); }
    float ImpactDamageRare() const { return FloatIn("RareIDmg", IMPACT_DAMAGE_RARE, 0, kMostGrowth); }
    void SetImpactDamageRare(float v) { store_.SetFloat("RareIDmg", v); }
    float ImpactDamageEpic() const { return FloatIn("EpicIDmg", IMPACT_DAMAGE_EPIC, 0, kMostGrowth); }
    void SetImpactDamageEpic(float v) { store_.SetFloat("EpicIDmg", v); }
    float ImpactDamageLegendary() const {
        return FloatIn("LegIDmg", IMPACT_DAMAGE_LEGENDARY, 0, kMostGrowth);
    }
    void SetImpactDamageLegendary(float v) { store_.SetFloat("LegIDmg", v); }
    float UIShowMultiplier() const {
        return FloatIn("UIDmgMult", INIT_UI_SHOW_DAMAGE_MULTIPLIER, kLeastDivisor, kMostFactor);
    }
    void SetUIShowMultiplier(float v) { store_.SetFloat("UIDmgMult", v); }
    float StatusMultiplier() const { return FloatIn("SMul", 1.0f, 0, kMostFactor); }
    void SetStatusMultiplier(float v) { store_.SetFloat("SMul", v); }
    float InitialEnemyHealth() const { return FloatIn("InitEH", Default_InitEnemyHelath, 0, kMostFactor); }
    void SetInitialEnemyHealth(float v) { store_.SetFloat("InitEH", v); }
    float GrowthFactor() const { return FloatIn("GFac", Default_GrowthFactor, 0, kMostGrowth); }
    void SetGrowthFactor(float v) { store_.SetFloat("GFac", v); }
    int DPG() const { return IntIn("DPG", Default_DPG, 0, kMost); }
    void SetDPG(int v) { store_.SetInt("DPG", v); }
    // Overwritten from the analytics service's remote values.
    int EnemyHealthReducerIntervalInSecond() const { return Int("EHRI", 300); }
    void SetEnemyHealthReducerIntervalInSecond(int v) { store_.SetInt("EHRI", v); }
    int LastBossFailTimestamp() const { return Int("LBFT", 0); }
    void SetLastBossFailTimestamp(int v) { store_.SetInt("LBFT", v); }
    float AIHeathReduceFactor() const { return FloatIn("AIHRF", 1.0f, -kMostFactor, kMostFactor); }
    void SetAIHeathReduceFactor(float v) { store_.SetFloat("AIHRF", v); }
    float LastBossFailRemainigHealthRatio() const {
        return FloatIn("LBFRHR", 0.0f, -kMostFactor, kMostFactor);
    }
    void SetLastBossFailRemainigHealthRatio(float v) { store_.SetFloat("LBFRHR", v); }

    // --- identity, online and settings ----------------------------------------------------------
    std::string PlayerUsername() const { return String("PUN", guestName_); }
    void SetPlayerUsername(std::string_view v) { store_.SetString("PUN", v); }
    std::string NakamaAuthToken() const { return String("NAT", ""); }
    void SetNakamaAuthToken(std::string_view v) { store_.SetString("NAT", v); }
    std::string NakamaServerIP() const { return String("NSIP", defaultServerIp_); }
    void SetNakamaServerIP(std::string_view v) { store_.SetString("NSIP", v); }
    int NakamaServerPort() const { return IntIn("NSPort", defaultServerPort_, 1, 65535); }
    void SetNakamaServerPort(int v) { store_.SetInt("NSPort", v); }
    bool IsUserBlocked() const { return Bool("IUB"); }
    void SetIsUserBlocked(bool v) { SetBool("IUB", v); }
    // Sound settings start on: they read true until the player turns them off.
    bool IsMusicOn() const { return BoolOnWhenAbsent("Music"); }
    void SetIsMusicOn(bool v) { SetBool("Music", v); }
    bool IsSoundOn() const { return BoolOnWhenAbsent("Sound"); }
    void SetIsSoundOn(bool v) { SetBool("Sound", v); }

    // --- derived and whole-store operations -----------------------------------------------------
    // The current level counted from the first level of its area (logs the result).
    int CurrentLevelInArea() const;
    // Makes every write so far durable.
    void Save() { store_.Flush(); }
    // Every property falls back to its default.
    void DeleteAllPrefs() { store_.DeleteAll(); }
    void InitTest() {}

    // Levels per area, index 0 a placeholder; only CurrentLevelInArea reads it.
    std::vector<int> numberOfLevelsInArea;

  private:
    // What a stored number may be, where the game's arithmetic needs it: prices are never below
    // nothing, a port is a port, growth factors and divisors are bounded so no product the game makes
    // of them leaves its type, and a float is finite. The shipped balance, and whatever play writes,
    // lies inside every range (the boss factor and the boss's remaining share may go below zero as
    // the boss fights go). Amounts, levels and timestamps take any 32-bit value: the wallet
    // saturates, and the sums made of them are 64-bit.
    static constexpr int kMost = 2147483647;
    static constexpr float kLeastMultiplierF = 0.001f, kMostMultiplierF = 1000.0f;
    static constexpr float kMostGrowth = 10.0f;
    static constexpr float kLeastDivisor = 0.001f;
    static constexpr float kMostFactor = 1.0e9f;

    int Int(std::string_view key, int fallback) const { return store_.GetInt(key).value_or(fallback); }
    float Float(std::string_view key, float fallback) const {
        return store_.GetFloat(key).value_or(fallback);
    }
    // A stored value outside least..most is damage: it reads as the default, and the line says so.
    int IntIn(std::string_view key, int fallback, int least, int most) const;
    float FloatIn(std::string_view key, float fallback, float least, float most) const;
    std::string String(std::string_view key, const std::string& fallback) const {
        return store_.GetString(key).value_or(fallback);
    }
    bool Bool(std::string_view key) const { return store_.GetInt(key) == std::int32_t{1}; }
    bool BoolOnWhenAbsent(std::string_view key) const {
        auto value = store_.GetInt(key);
        return !value || *value == 1;
    }
    void SetBool(std::string_view key, bool v) { store_.SetInt(key, v ? 1 : 0); }

    PrefStore& store_;
    Log& log_;
    std::string guestName_;
    std::string defaultServerIp_;
    int defaultServerPort_;
};

}  // namespace bv
