#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "context/Wallet.h"
#include "platform/Event.h"
#include "types/LevelType.h"

namespace bv {

class Node;

// One box of the HUD's level strip, as the level loop decides it.
struct LevelStripBox {
    bool shown = false;
    std::string number;        // the level's number as text, for a shown box
    std::string sprite;        // the box's picture; empty keeps the layout's (the last box)
    bool highlighted = false;  // the current level: full alpha, the others 0.43
};

struct LevelStrip {
    std::vector<LevelStripBox> boxes;
    float progress = 0;  // level in area / levels of the area
    bool fightBossButton = false;
};

// The game in progress as the rest of the scene sees it: the level numbering, the round's cost and
// reward, the flags, the multipliers, the wallet, and the level loop's entries that the board and
// the waves call. GameManager is the one implementation; the board, the waves and the combat are
// handed this face of it, so they sit below the session and never include it.
class SessionState {
  public:
    explicit SessionState(Wallet& wallet) : wallet(wallet) {}
    virtual ~SessionState() = default;
    SessionState(const SessionState&) = delete;
    SessionState& operator=(const SessionState&) = delete;

    Wallet& wallet;

    bool FirstRun = false;
    bool IsPlayPaused = false;
    bool LevelEnded = true;
    int CurrentRoundNumberInArea = 0;
    int CurrentLevelNumberInArea = 0;
    int LastTotalLevelNumber = 0;
    std::int64_t GamePlaySourceEnergy = 0;
    std::int64_t GamePlaySinkEnergy = 0;
    // Set by the level loop when the towers can beat the failed boss; the tutorial shows the hint.
    bool ShowFightBossTutorial = false;
    bool BossFightHasShownToUser = false;

    int currentLevelNumber = 0;
    int currentArea = 0;
    int energyMultiplier = 1;
    float speedMultiplier = 1;
    int towerSpawnerCost = 0;
    int enemyKillingReward = 0;
    bool autoMerge = false;

    int CurrentLevelNumber() const { return currentLevelNumber; }
    int CurrentArea() const { return currentArea; }
    int TowerSpawnerCost() const { return towerSpawnerCost; }
    // The energy an energy card gives.
    int EnergyCardAmount() const { return towerSpawnerCost * 20; }
    float SpeedMultiplier() const { return speedMultiplier; }
    int EnergyMultiplier() const { return energyMultiplier; }
    bool AutoMerge() const { return autoMerge; }
    LevelType CurrentLevelType() const;
    LevelType NextLevelType() const;

    // --- the currencies: the game's own operations, each one call of the wallet ---
    std::int32_t EnergyAmount() const { return wallet.Energy(); }
    void SetEnergyAmount(std::int64_t v) { wallet.Set(Currency::Energy, v); }
    std::int32_t CoinAmount() const { return wallet.Coins(); }
    void SetCoinAmount(std::int64_t v) { wallet.Set(Currency::Coin, v); }
    std::int32_t GemAmount() const { return wallet.Gems(); }
    void SetGemAmount(std::int64_t v) { wallet.Set(Currency::Gem, v); }
    // None of these checks the balance; callers that must check use wallet.TrySpend.
    void AddEnergy(std::int64_t value, bool save) {
        wallet.Grant(Currency::Energy, value, std::nullopt, save);
    }
    void AddEnergy(int value, const std::string& itemType, const std::string& itemId) {
        wallet.Grant(Currency::Energy, value, ResourceItem{itemType, itemId}, true);
    }
    // A tower was created: its price leaves the energy and counts as spent in this level.
    void ReduceEnergy() {
        wallet.Spend(Currency::Energy, towerSpawnerCost);
        GamePlaySinkEnergy += towerSpawnerCost;
    }
    void AddGem(int value, const std::string& itemType, const std::string& itemId) {
        wallet.Grant(Currency::Gem, value, ResourceItem{itemType, itemId});
    }
    void DecreaseGem(int value, const std::string& itemType, const std::string& itemId) {
        wallet.Spend(Currency::Gem, value, ResourceItem{itemType, itemId});
    }
    void AddCoin(int value, const std::string& itemType, const std::string& itemId) {
        wallet.Grant(Currency::Coin, value, ResourceItem{itemType, itemId});
    }
    void DecreaseCoin(int value, const std::string& itemType, const std::string& itemId) {
        wallet.Spend(Currency::Coin, value, ResourceItem{itemType, itemId});
    }
    void Add2000Gem() { wallet.Grant(Currency::Gem, 2000); }

    // --- what the board, the waves and the tutorial call back ---
    void PausePlay() { IsPlayPaused = true; }
    // caller: the popup or view that is closing, or null. Play stays paused while another popup or
    // view still shows.
    virtual void ResumePlay(const Node* caller) = 0;
    virtual void LevelPassed() = 0;
    virtual void LevelFailed() = 0;
    virtual void RewardForKillingEnemy() = 0;
    virtual void RewardForKillingBoss() = 0;
    // The tower creator card's level: the merge level of new towers.
    virtual int TowerSpawnerLevel() const = 0;
    // After a chest is claimed: free what the presentation left, and go to the map when the claim
    // opened a new area.
    virtual void CleanMemory() = 0;
    virtual void CheckIfNewAreaShouldOpen() = 0;
    // Writing the level only shows it in the tower creator's level text.
    void SetTowerSpawnerLevel(int v) { TowerSpawnerLevelShown.Raise(v); }
    // After the tower creator card was upgraded.
    void UpgradeBaseFragment() { SetTowerSpawnerLevel(TowerSpawnerLevel()); }

    // --- what the HUD follows ---
    Event<> AreaChanged;                 // currentArea and LastTotalLevelNumber
    Event<> TowerSpawnerCostChanged;     // towerSpawnerCost
    Event<int> TowerSpawnerLevelShown;   // the tower creator level text
    Event<int> UpgradableCardsChanged;   // the card-upgrade hint's count
    Event<bool, bool> MainButtonsShown;  // the shop and cards buttons
    Event<bool> FightBossButtonShown;
    Event<const LevelStrip&> LevelStripChanged;
};

}  // namespace bv
