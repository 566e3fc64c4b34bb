/*
 * Keeps public node pointers and a table that reaches the same pointers by name. The constructor
 * builds the table and then has FindObjects fill it from the scene; Get runs FindObjects again
 * when the entry asked for is null or destroyed. The spawn methods hand their calls on to the
 * currency effects.
 */
#include "economy_ui/MasterCanvasUIManager.h"

#include "economy_ui/CurrencyEffects.h"
#include "platform/Node.h"
#include "platform/Popups.h"

namespace bv {

MasterCanvasUIManager::MasterCanvasUIManager(Node& scene, PopupManager& popups, CurrencyEffects& effects)
    : scene_(scene), popups_(popups), effects_(effects) {
    // The values are addresses of this object's own members, so writing through the table sets the
    // public pointer. A new member needs a row here, or FindObjects will not fill it.
    fields_ = {
        {"shopCoinAmount", &shopCoinAmount},
        {"shopGemAmount", &shopGemAmount},
        {"cardsCoinAmount", &cardsCoinAmount},
        {"cardsGemAmount", &cardsGemAmount},
        {"shopGemAmountIcon", &shopGemAmountIcon},
        {"shopCoinAmountIcon", &shopCoinAmountIcon},
        {"currentAreaText", &currentAreaText},
        {"lastLevelNumberText", &lastLevelNumberText},
        {"levelProgressBar", &levelProgressBar},
        {"masterCanvas", &masterCanvas},
        {"mainView", &mainView},
        {"shopView", &shopView},
        {"chestOpenView", &chestOpenView},
        {"cardsViewScrollRect", &cardsViewScrollRect},
        {"shopViewScrollRect", &shopViewScrollRect},
        {"shopViewButton", &shopViewButton},
        {"cardsViewButton", &cardsViewButton},
        {"cardsViewCloseBtn", &cardsViewCloseBtn},
        {"fightBossButton", &fightBossButton},
        {"singleShotCard", &singleShotCard},
        {"towerSpawnerCard", &towerSpawnerCard},
        {"freezeTower3Card", &freezeTower3Card},
        {"breakTower1Card", &breakTower1Card},
        {"basicChestBuyBtn", &basicChestBuyBtn},
        {"claimChestBtn", &claimChestBtn},
        {"openChestButton", &openChestButton},
        {"chestResultGrid", &chestResultGrid},
        {"buttonFreeChest", &buttonFreeChest},
        {"textFreeChestRemainingTime", &textFreeChestRemainingTime},
        {"freeChestTimerBox", &freeChestTimerBox},
        {"freeChestHint", &freeChestHint},
        {"cardUpgradeHint", &cardUpgradeHint},
        {"cardUpgradeHintText", &cardUpgradeHintText},
        {"menuBox", &menuBox},
        {"moreButton", &moreButton},
        {"settingsButton", &settingsButton},
        {"leaderboardButton", &leaderboardButton},
        {"DEVBTN1", &DEVBTN1},
        {"BreakTowerLockImage", &BreakTowerLockImage},
    };
    // Has to follow the table's assignment, since the search loops over `fields_`.
    FindObjects();
}

void MasterCanvasUIManager::FindObjects() {
    // The layouts' own names where they differ from the catalogue's.
    static const std::map<std::string, std::vector<std::string>> alternates{
        {"shopCoinAmount", {"shopCoinText", "hudCoinText"}},
        {"shopGemAmount", {"shopGemText", "hudGemText"}},
        {"cardsCoinAmount", {"cardsCoinText"}},
        {"cardsGemAmount", {"cardsGemText"}},
        {"shopGemAmountIcon", {"gemIcon"}},
        {"shopCoinAmountIcon", {"coinIcon"}},
        {"currentAreaText", {"areaText"}},
        {"lastLevelNumberText", {"lastLevelText"}},
        {"masterCanvas", {"Canvas"}},
        {"mainView", {"General/Main"}},
        {"shopView", {"General/Shop"}},
        {"chestOpenView", {"General/ChestOpen"}},
    };
    for (auto& [name, field] : fields_) {
        // Live nodes are kept, so calling this again changes just the entries that are null or
        // destroyed.
        if (*field && !(*field)->IsDestroyed()) continue;
        *field = scene_.Find(name);
        // Alternates are tried in order after the catalogue name, and the first hit wins:
        // `shopCoinAmount`, then `shopCoinText`, then `hudCoinText`. When none is found the field
        // ends up null, even if it held a destroyed node before.
        if (auto it = alternates.find(name); !*field && it != alternates.end())
            for (const auto& other : it->second)
                if ((*field = scene_.Find(other))) break;
    }
    (void)popups_;
}

Node* MasterCanvasUIManager::Get(const std::string& name) {
    if (auto it = fields_.find(name); it != fields_.end()) {
        // The new search refreshes every stale entry, not just the one asked for.
        if (!*it->second || (*it->second)->IsDestroyed()) FindObjects();
        if (*it->second) return *it->second;
    }
    // Reached by names outside the table, and by table names whose search has just failed.
    return scene_.Find(name);
}

void MasterCanvasUIManager::SpawnGemEffect(Node& from) {
    effects_.SpawnGemEffect(from);
}

void MasterCanvasUIManager::SpawnCoinEffect(Node& from) {
    effects_.SpawnCoinEffect(from);
}

void MasterCanvasUIManager::SpawnEnergyEffect() {
    effects_.SpawnEnergyEffect();
}

}  // namespace bv
