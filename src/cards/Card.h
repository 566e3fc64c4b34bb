#pragma once

#include <functional>
#include <string>

#include "cards/CardCatalogue.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Geometry.h"

namespace bv {

class CardScreens;
class Node;
class Popup;
struct SceneContext;

// One card shown on a screen: in the card list, presented by a chest, in a chest's result or on the
// replace-race screen. It shows the card's picture, level, copies and progress from the card
// manager's record, and runs the card's two commands, upgrade and set-active.
class Card : public Component {
  public:
    Card(const CardDefinition& definition, SceneContext& scene, CardScreens& screens);

    // The definition it shows.
    const CardDefinition& definition;
    CardName cardName;
    CardType cardType;
    Rarity cardRarity;
    TowerRace towerRace = TowerRace::SingleTarget;
    TowerType towerType = TowerType::Tower1;
    std::string nameTerm, descriptionTerm;
    bool isTowerCard = false;
    // Display modes: presented by a chest, in a chest's result, on the replace-race screen; and the
    // properties screen opened from a chest hides its commands.
    bool chestOpenCardUI = false;
    bool chestResultCardUI = false;
    bool RaceReplacementCardUI = false;
    bool chestModePropertiesUI = false;
    // The two commands handed to the properties screen.
    std::function<void()> upgradeCommand, setActiveCommand;

    int GetGainedCards() const;
    int GetUpgradeRequiredCard() const;
    int GetUpgradeRequiredCard(int level) const;
    int GetUpgradeRequiredCoin() const;
    float ProgressValue() const;
    std::string ProgressTextValue() const;
    int GetPowerValue() const;
    int GetCardTotalUpgradeLevel() const;
    int GetTotalUpgradePowerValue() const;
    std::string GetCurrentPowerX() const;
    std::string GetNextPowerX() const;
    int GetRemainingRequiredCardsToMax() const;
    bool IsCardLocked() const;
    bool GetCardLockState() const { return IsCardLocked(); }
    bool IsCardActive() const;
    bool IsTowerActive() const;
    bool IsMaxUpgrade() const;

    // The upgrade: false (nothing changed) when the copies or coins are short.
    bool DoUpgrade();
    void OnUpgradeButtonClicked();
    void OnSetCardActive();

    void UpdateUI();
    void ShowPropertiesPopup();
    void UpdatePropertiesPopupUI();
    void PrepareChestPropertiesUI();
    // The properties screen this card filled last (null while none is open).
    Popup* propertiesPopup = nullptr;

    void Awake() override;
    void OnDestroy() override;

  private:
    Node* Part(const char* name) const;
    void FillTowerPopup(Popup& p);
    void FillOtherPopup(Popup& p);
    void FillCommonLabels(Popup& p);
    SceneContext& scene_;
    CardScreens& screens_;
    Subscription activeChanged_;
    bool demoTowerPlaced_ = false;
};

// The picture of a card: the tower's own for tower cards, an icon for the others.
std::string CardSprite(const CardDefinition& d);
// The level text's colour of each rarity.
Color RarityColor(Rarity rarity);

}  // namespace bv
