#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace bv {

class CurrencyEffects;
class Node;
class PopupManager;

// The main screen's objects, found once when the scene is built: the one place the rest of the game
// reaches them to show, hide or point at them. Objects of views (the card list, the chest's views)
// are found in those views, which the scene builds up front for this. An object the layouts lack
// stays null; `Get` answers by name for the tutorial and the driver.
class MasterCanvasUIManager : public Component {
  public:
    MasterCanvasUIManager(Node& scene, PopupManager& popups, CurrencyEffects& effects);

    // Currency texts and the targets of flying icons.
    Node *shopCoinAmount = nullptr, *shopGemAmount = nullptr, *cardsCoinAmount = nullptr,
         *cardsGemAmount = nullptr;
    Node *shopGemAmountIcon = nullptr, *shopCoinAmountIcon = nullptr;
    // Level progress.
    Node *currentAreaText = nullptr, *lastLevelNumberText = nullptr, *levelProgressBar = nullptr;
    // Views and navigation.
    Node *masterCanvas = nullptr, *mainView = nullptr, *shopView = nullptr, *chestOpenView = nullptr;
    Node *cardsViewScrollRect = nullptr, *shopViewScrollRect = nullptr, *shopViewButton = nullptr;
    Node *cardsViewButton = nullptr, *cardsViewCloseBtn = nullptr, *fightBossButton = nullptr;
    // Cards and chests.
    Node *singleShotCard = nullptr, *towerSpawnerCard = nullptr, *freezeTower3Card = nullptr,
         *breakTower1Card = nullptr;
    Node *basicChestBuyBtn = nullptr, *claimChestBtn = nullptr, *openChestButton = nullptr,
         *chestResultGrid = nullptr;
    Node *buttonFreeChest = nullptr, *textFreeChestRemainingTime = nullptr, *freeChestTimerBox = nullptr;
    Node *freeChestHint = nullptr, *cardUpgradeHint = nullptr, *cardUpgradeHintText = nullptr;
    // Menu and the developer's button.
    Node *menuBox = nullptr, *moreButton = nullptr, *settingsButton = nullptr, *leaderboardButton = nullptr;
    Node *DEVBTN1 = nullptr, *BreakTowerLockImage = nullptr;

    // Finds the objects; the card list's cards are found once it is built (call again then).
    void FindObjects();
    // An object by its name in the list above, or any other node of the scene by name.
    Node* Get(const std::string& name);

    void SpawnGemEffect(Node& from);
    void SpawnCoinEffect(Node& from);
    void SpawnEnergyEffect();

  private:
    Node& scene_;
    PopupManager& popups_;
    CurrencyEffects& effects_;
    std::map<std::string, Node**> fields_;
};

}  // namespace bv
