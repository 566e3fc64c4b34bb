/*
 * Restores a play session from the stored profile, sets up a level and decides when paused play
 * may go on. FirstActivation comes before Start: it loads the base tables, puts the level, amounts
 * and multipliers back, initialises the scene's managers and ends in InitLevel. Start then handles
 * the update gift, stores the version code and begins the level. The current level number is the
 * root of the derived state: the area, the place in it and the round follow from it.
 */
#include "session/GameManager.h"

#include <cmath>

#include "board/PositionManager.h"
#include "board/TowerManager.h"
#include "cards/CardManager.h"
#include "cards/ChestManager.h"
#include "context/AppContext.h"
#include "context/LevelFlags.h"
#include "context/SceneContext.h"
#include "context/Wallet.h"
#include "enemies/EnemySpawner.h"
#include "offers/IdlePopup.h"
#include "offers/IdleReward.h"
#include "offers/SpecialOfferManager.h"
#include "persistence/MarketConstants.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Popups.h"
#include "platform/Stores.h"
#include "services/GameAnalyticsManager.h"
#include "services/MetrixManager.h"
#include "types/NumberFormat.h"
#include "ui/UIManager.h"

namespace bv {

GameManager::GameManager(AppContext& app)
    : SessionState(app.wallet),
      GemAmountChangedEvent(app.wallet.GemAmountChangedEvent),
      CoinAmountChangedEvent(app.wallet.CoinAmountChangedEvent),
      towerSpawnerCostList(tables_.towerSpawnerCostList),
      enemyKillingRewardList(tables_.enemyKillingRewardList),
      numberOfLevelsInArea(tables_.numberOfLevelsInArea),
      firstInit(tables_.firstInit),
      app_(app) {}

GameManager::~GameManager() {
    // An answer after the scene has gone would resume a routine of a world that no longer exists.
    for (std::uint64_t id : probeRequests_) app_.http.Cancel(id);
}

PlayerPrefsManager& GameManager::Prefs() const {
    return app_.prefs;
}

std::string GameManager::NumberToDisplayText(double num) {
    // The bv:: picks the free function; without it the method would call itself without end.
    return bv::NumberToDisplayText(num);
}

// --- properties -----------------------------------------------------------------------------------

void GameManager::SetCurrentLevelNumber(int v) {
    // Set first, because CalculateAreaNumber below reads it. The area comes last, so AreaChanged
    // listeners already find the new level and its place in the area.
    currentLevelNumber = v;
    Prefs().SetCurrentLevel(v);
    auto where = tables_.LevelInAreaOf(v);
    sumOfPreviousAreaLevels = where.sumOfPreviousAreaLevels;
    CurrentLevelNumberInArea = where.levelInArea;
    CalculateAreaNumber();
}

void GameManager::SetCurrentArea(int a) {
    currentArea = a;
    Prefs().SetCurrentArea(a);
    // Updated before the event, so a listener sees the area and its level count agree.
    LastTotalLevelNumber = tables_.GetLevelCount(a);
    AreaChanged.Raise();
}

void GameManager::SetTowerSpawnerCost(int v) {
    towerSpawnerCost = v;
    TowerSpawnerCostChanged.Raise();
}

void GameManager::SetSpeedMultiplier(float v) {
    Prefs().SetSpeedMultiplier(v);
    speedMultiplier = v;
}

void GameManager::SetEnergyMultiplier(int v) {
    Prefs().SetEnergyMultiplier(v);
    energyMultiplier = v;
}

void GameManager::SetAutoMerge(bool v) {
    autoMerge = v;
    Prefs().SetAutoMerge(v);
}

int GameManager::TowerSpawnerLevel() const {
    return Scene().cards.GetTowerSpawnerLevel();
}

std::string GameManager::GemAmountStr() const {
    return NumberToDisplayText(GemAmount());
}
std::string GameManager::CoinAmountStr() const {
    return NumberToDisplayText(CoinAmount());
}
std::string GameManager::EnergyAmountStr() const {
    return NumberToDisplayText(EnergyAmount());
}

bool GameManager::BossLevelFailed() const {
    return Prefs().BossLevelFailed();
}

void GameManager::SetBossLevelFailed(bool v) {
    // The level number is recorded only on a failure; clearing the flag leaves the last failed
    // level in the preferences.
    if (v) Prefs().SetFailedBossLevelNumber(currentLevelNumber);
    Prefs().SetBossLevelFailed(v);
}

// --- base tables ----------------------------------------------------------------------------------

void GameManager::LoadGameplayBaseValues() {
    // FirstRun is passed on, so it has to be worked out before this call, as FirstActivation does.
    tables_.Load(app_.store, FirstRun, app_.build.MARKET_NAME == MarketName::Dev, app_.log);
}

void GameManager::SaveGameplayBaseValues() {
    tables_.Save(app_.store, app_.log);
}

void GameManager::CalculateAreaNumber() {
    SetCurrentArea(tables_.CalculateAreaNumber(currentLevelNumber));
}

void GameManager::CalculateRoundNumber() {
    CurrentRoundNumberInArea = GameplayBaseTables::CalculateRoundNumber(CurrentLevelNumberInArea);
}

// --- level set-up ---------------------------------------------------------------------------------

void GameManager::CreateTower() {
    Scene().towers.CreateTower();
}

void GameManager::SetTrashActive(bool active) {
    Scene().positions.SetTrashActive(active);
}

void GameManager::CheckIfCardIsUpgradable() {
    UpgradableCardsChanged.Raise(Scene().cards.GetUpgradableCardNum());
}

void GameManager::InitLevel() {
    Scene().positions.InitLevelStart();
    // Four levels make a round, rounded up: levels 1 to 4 of an area are round 1 and level 5 gives
    // 1.25, so round 2.
    CurrentRoundNumberInArea = static_cast<int>(std::ceil(CurrentLevelNumberInArea * 0.25));
    const auto& costs = towerSpawnerCostList;
    const auto& rewards = enemyKillingRewardList;
    // Both tables must hold the cell, and the area is checked before it is used to reach a row.
    // Outside them the cost and the reward keep their earlier values and the error is logged.
    bool inTable = currentArea >= 0 && static_cast<std::size_t>(currentArea) < costs.size() &&
                   static_cast<std::size_t>(currentArea) < rewards.size() && CurrentRoundNumberInArea >= 0 &&
                   static_cast<std::size_t>(CurrentRoundNumberInArea) < costs[currentArea].size() &&
                   static_cast<std::size_t>(CurrentRoundNumberInArea) < rewards[currentArea].size();
    if (inTable) {
        SetTowerSpawnerCost(costs[currentArea][CurrentRoundNumberInArea]);
        enemyKillingReward = rewards[currentArea][CurrentRoundNumberInArea];
    } else {
        app_.log.Error("InitLevel: no cost or reward row for area " + std::to_string(currentArea) +
                       " round " + std::to_string(CurrentRoundNumberInArea));
    }
    // The first level of an area, while not yet passed, cuts a large energy stock down. With a
    // cost of 50, an energy of 1500 is over 1000 and becomes 500, while exactly 1000 stays. The
    // products are 64-bit, so a high cost cannot overflow them.
    if (CurrentLevelNumberInArea == 1 && Prefs().LastPassedLevel() < currentLevelNumber &&
        EnergyAmount() > 20 * std::int64_t{towerSpawnerCost})
        SetEnergyAmount(10 * std::int64_t{towerSpawnerCost});
    // Needs the cost set above, from which the idle reward is computed, and runs before the energy
    // is stored so that the stored amount includes the reward.
    CheckForIdle();
    Prefs().SetEnergyAmount(EnergyAmount());
    UpdageLevelNumbersUI();
    Scene().uiManager.InitLevel();
    RateUsManager();
}

void GameManager::CheckForIdle() {
    LevelFlags& flags = app_.levelFlags;
    // Below level 16 the flag waits for the first level start past 15.
    if (!flags.checkForIdle || currentLevelNumber <= 15) return;
    const std::int64_t now = app_.clock.NowUtcSeconds();
    // Cleared before the result is known, so one set flag is judged once, even when no reward
    // comes of it.
    flags.checkForIdle = false;
    const std::optional<IdleReward> reward =
        ComputeIdleReward(now, Prefs().GamePausedTimestamp(), towerSpawnerCost);
    if (!reward) return;
    // The energy is paid before the popup is looked up; without a popup the player still gets it.
    AddEnergy(reward->energy, "Reward", "Idle");
    Popup* popup = app_.popups.Get(IdlePopup::kPopup);
    if (!popup) return;
    if (auto* idle = popup->root->GetComponent<IdlePopup>()) idle->SetEnergyAmount(reward->energy);
    app_.popups.Enqueue(IdlePopup::kPopup);
}

// Lifts the pause only if nothing else still holds it. The main view must be visible and at most
// one popup open. A view does not resume under an open popup, and a popup resumes only if the one
// still listed is itself: when A closes while B is open, play stays paused, but when A alone is
// listed, it goes on.
void GameManager::ResumePlay(const Node* caller) {
    auto& popups = app_.popups;
    if (!popups.MainViewVisible()) return;
    bool callerIsPopup = caller && popups.IsPopup(caller);
    bool callerIsView = caller && !callerIsPopup && popups.IsView(caller);
    auto visible = popups.VisiblePopups();
    if (visible.size() > 1 || (callerIsView && visible.size() == 1)) return;
    if (callerIsPopup && visible.size() == 1) {
        auto* p = popups.Get(visible.front());
        if (p && p->root != caller) return;
    }
    // The towers are replaced before the flag drops, so play does not go on over the old ones.
    Scene().towers.ReplaceTowersWithActiveOnesAndUpgradeMergeLevel();
    IsPlayPaused = false;
    CheckIfCardIsUpgradable();
}

void GameManager::FirstActivation() {
    auto& prefs = Prefs();
    // True whenever the stored version code is below the build's, so an update counts as well as a
    // new profile. Start stores the build's code, after which this comes out false.
    FirstRun = prefs.VersionCode() < app_.build.VERSON_CODE;
    app_.log.Info(std::string("GameManger FirstRun: ") + (FirstRun ? "True" : "False"));
    LoadGameplayBaseValues();
    // The tables must be loaded by now, since the level's place in its area is looked up in them.
    SetCurrentLevelNumber(prefs.CurrentLevel());
    SetEnergyAmount(prefs.EnergyAmount());
    SetCoinAmount(prefs.CoinAmount());
    SetGemAmount(prefs.GemAmount());
    SetSpeedMultiplier(prefs.SpeedMultiplier());
    SetEnergyMultiplier(prefs.EnergyMultiplier());
    SetCurrentArea(prefs.CurrentArea());
    SetAutoMerge(prefs.AutoMerge());
    ShowFightBossTutorial = false;
    LevelEnded = true;
    CurrentRoundNumberInArea = static_cast<int>(std::ceil(CurrentLevelNumberInArea * 0.25));
    // The managers are initialised after the level, amounts and multipliers are back, so an Init
    // that reads them finds this profile's values.
    Scene().cards.Init();
    Scene().positions.Init();
    Scene().towers.Init();
    Scene().chests.Init();
    Scene().spawner.Init();
    Scene().offers.Init();
    // Derived from the level again, so the level has the last word over the stored area.
    CalculateAreaNumber();
    tempAreaNumber = currentArea;
    SetTowerSpawnerLevel(TowerSpawnerLevel());
    CheckIfCardIsUpgradable();
    Scene().uiManager.Init();
    // Comes last, because it calls into the positions and the UI manager initialised above and
    // needs the area settled.
    InitLevel();
}

void GameManager::Start() {
    auto& prefs = Prefs();
    BossFightHasShownToUser = false;
    fightBossButtonClicked = false;
    // A button shows if its stored flag is set or the level is past 20, so level 21 shows both
    // whatever the flags say.
    MainButtonsShown.Raise(prefs.ShowShopViewButton() || currentLevelNumber > 20,
                           prefs.ShowCardViewButton() || currentLevelNumber > 20);

    // The update gift depends on the old version code, so this must run before SetVersionCode
    // below overwrites it. The level range leaves out new profiles, whose code may be just as low.
    if (prefs.VersionCode() <= 6 && currentLevelNumber >= 21 && currentLevelNumber <= 50) {
        const std::string level = std::to_string(currentLevelNumber);
        wallet.Grant(Currency::Gem, 400, ResourceItem{"Reward", level});
        // Stored at once, with the gems and the version code, so a quit now cannot keep one and lose
        // the other.
        wallet.Grant(Currency::Energy, 1000, ResourceItem{"Reward", level}, true);
        auto term = [this](const char* t) { return app_.localization.Get(t); };
        if (Popup* p = app_.popups.Get("IconMessagePopup")) {
            p->SetLabel(0, term("Reward for update"));
            p->SetLabel(1, "400 " + term("Gem") + "\n\r1000 " + term("Energy"));
            p->SetImage(0, "tutorial/gem");
            if (Node* img = p->Image(0)) {
                img->color.a = 1;  // an enemy introduction may have made it transparent
                img->image->nativeSize = true;
                img->SetLocalScale({2, 2});
            }
            app_.popups.Show("IconMessagePopup");
        }
    }
    // Level 2 starts with at least 16 energy: 3 becomes 16, and 16 or more is left alone.
    if (currentLevelNumber == 2 && EnergyAmount() <= 15) SetEnergyAmount(16);
    prefs.SetVersionCode(app_.build.VERSON_CODE);
    LevelStart();
    if (firstInit) SaveGameplayBaseValues();
}

}  // namespace bv
