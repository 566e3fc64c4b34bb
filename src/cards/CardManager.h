#pragma once

#include <functional>
#include <map>
#include <vector>

#include "cards/CardState.h"
#include "cards/CardTables.h"
#include "context/CardLevels.h"
#include "context/SceneBound.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "types/CardTypes.h"
#include "types/TowerTypes.h"

namespace bv {

class KeyedStore;
class Log;

// The card collection's records: one CardState per card, the upgrade tables, and the upgrade rule.
// Lives in the game scene; the card views and screens read and change the records through it.
class CardManager : public Component, public SceneBound, public CardLevels {
  public:
    std::map<CardName, CardState> AllCardsState;
    UpgradeTable upgradeRequiredCards;
    UpgradeTable upgradeRequiredCoins;
    MaxLevelTable maxUpgradeLevel;
    int commonTowerUpgradePowerMultiply = 2;
    int rareTowerUpgradePowerMultiply = 4;
    int epicTowerUpgradePowerMultiply = 8;
    int legendaryTowerUpgradePowerMultiply = 10;
    // Raised when the active tower of a race changes; every card view refreshes on it.
    Event<> ActiveCardChangedAction;
    void RaiseActiveCardChanged() override { ActiveCardChangedAction.Raise(); }

    void Init() { LoadCardsState(); }
    // Reads the four stored maps; FirstRun comes from the game session.
    void LoadCardsState();
    void LoadCardsState(KeyedStore& store, bool firstRun, Log& log);
    void SaveCardsState();
    void SaveCardsState(KeyedStore& store, Log& log) const;

    // The record of a card; a card without one reads as a fresh default record.
    const CardState& State(CardName name) const;
    CardState& State(CardName name);

    int GetCardUpgradeLevel(CardName name) const override { return State(name).upgradeLevel; }
    int GetTowerSpawnerLevel() const override { return GetCardUpgradeLevel(CardName::TowerSpawner); }
    // Copies / coins for the next upgrade: 0 for Energy, Gem and Coin cards; else entry level + 1 of
    // the type's list, the last entry past its end.
    int GetUpgradeRequiredCard(CardName name) const {
        return GetUpgradeRequiredCard(name, GetCardUpgradeLevel(name));
    }
    int GetUpgradeRequiredCard(CardName name, int currentUpgradeLevel) const;
    int GetUpgradeRequiredCoin(CardName name) const {
        return GetUpgradeRequiredCoin(name, GetCardUpgradeLevel(name));
    }
    int GetUpgradeRequiredCoin(CardName name, int currentUpgradeLevel) const;
    int GetMaxUpgradeLevel(CardType type) const;
    // The copies a card still needs to reach its maximum: the copy list from entry level + 1 on.
    int GetRemainingRequiredCardsToMax(CardName name) const;
    // The level the held copies would reach (coins ignored), capped at 10 for Legendary cards and
    // 20 for the others.
    int GetCardTotalUpgradeLevel(CardName name, Rarity rarity) const;
    static CardType GetCardTypeBasedOnCardName(CardName name) { return GetCardTypeOf(name); }
    // Every non-tower card, and the tower cards of every race but Break.
    static bool IsDefaultActiveCard(CardName name, TowerRace towerRace);
    void ActivateCard(const std::vector<CardName>& names);
    int GetUpgradableCardNum() const;
    int GetAllCardsPower() const;
    int GetPowerX(Rarity rarity) const;

    // Record edits of a card view.
    void LevelUp(CardName name);
    void SubtractCard(CardName name, int n) { State(name).gainedCards -= n; }
    void AddCard(CardName name, int n) { State(name).gainedCards += n; }
    void UnlockCard(CardName name) { State(name).isLocked = false; }

    // The upgrade of a card: with enough copies and coins, pays, levels up, rebuilds the attack
    // arrays, saves, and applies the board cards' effects. False (and nothing changed) when short.
    // The view refreshes itself, plays the sound and the effect afterwards.
    bool DoUpgrade(CardName name);
};

}  // namespace bv
