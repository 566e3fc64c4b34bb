#include "session/GameManager.h"

#include <cmath>

#include "board/PositionManager.h"
#include "board/TowerManager.h"
#include "persistence/MarketConstants.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Popups.h"
#include "platform/Stores.h"
#include "platform/World.h"
#include "services/GameAnalyticsManager.h"
#include "services/MetrixManager.h"
#include "session/NumberFormat.h"

namespace bv {

GameManager::GameManager()
    : towerSpawnerCostList(tables_.towerSpawnerCostList),
      enemyKillingRewardList(tables_.enemyKillingRewardList),
      numberOfLevelsInArea(tables_.numberOfLevelsInArea),
      firstInit(tables_.firstInit) {}

GameManager::~GameManager() = default;

void GameManager::Awake() {
    // A second copy leaves the first in charge and removes itself.
    registered_ = GetWorld().Register<GameManager>(this);
    if (!registered_) GetNode().Destroy();
}

void GameManager::OnDestroy() {
    if (registered_) GetWorld().Unregister<GameManager>(this);
}

PlayerPrefsManager& GameManager::Prefs() const {
    return *GetWorld().Get<PlayerPrefsManager>();
}

void GameManager::SetNodeText(const char* name, const std::string& value) {
    Node* n = GetWorld().SceneRoot().Find(name);
    if (!n) return;
    if (!n->text) n->text = TextPart{};
    n->text->term.clear();
    n->text->text = value;
    n->Touch();
}

std::string GameManager::NumberToDisplayText(double num) {
    return bv::NumberToDisplayText(num);
}

// --- properties -----------------------------------------------------------------------------------

void GameManager::SetCurrentLevelNumber(int v) {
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
    auto* loc = GetWorld().Get<Localization>();
    SetNodeText("areaText", (loc ? loc->Get("Area") : std::string("Area")) + " " + std::to_string(a));
    LastTotalLevelNumber = tables_.GetLevelCount(a);
    SetNodeText("lastLevelText", std::to_string(LastTotalLevelNumber));
}

void GameManager::SetEnergyAmount(std::int32_t v) {
    energyAmount = v;
    SetNodeText("energyText", NumberToDisplayText(v));
}

void GameManager::SetCoinAmount(std::int32_t v) {
    coinAmount = v;
    SetNodeText("cardsCoinText", NumberToDisplayText(v));
    SetNodeText("shopCoinText", NumberToDisplayText(v));
    Prefs().SetCoinAmount(v);
    auto handlers = CoinAmountChangedEvent;
    for (auto& f : handlers) f();
}

void GameManager::SetGemAmount(std::int32_t v) {
    gemAmount = v;
    SetNodeText("cardsGemText", NumberToDisplayText(v));
    SetNodeText("shopGemText", NumberToDisplayText(v));
    Prefs().SetGemAmount(v);
    auto handlers = GemAmountChangedEvent;
    for (auto& f : handlers) f();
}

void GameManager::SetTowerSpawnerCost(int v) {
    towerSpawnerCost = v;
    SetNodeText("towerSpawnerCostText", std::to_string(v));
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
    return getTowerSpawnerLevel ? getTowerSpawnerLevel() : 1;
}

void GameManager::SetTowerSpawnerLevel(int v) {
    SetNodeText("towerCreatorLevelText", std::to_string(v));
}

std::string GameManager::GemAmountStr() const {
    return NumberToDisplayText(gemAmount);
}
std::string GameManager::CoinAmountStr() const {
    return NumberToDisplayText(coinAmount);
}
std::string GameManager::EnergyAmountStr() const {
    return NumberToDisplayText(energyAmount);
}

LevelType GameManager::CurrentLevelType() const {
    bool boss = CurrentLevelNumberInArea % PlayerPrefsManager::BossLevelMultiple == 0 ||
                currentLevelNumber == LastTotalLevelNumber;
    return boss ? LevelType::Boss : LevelType::Normal;
}

LevelType GameManager::NextLevelType() const {
    bool boss = (CurrentLevelNumberInArea + 1) % PlayerPrefsManager::BossLevelMultiple == 0 ||
                currentLevelNumber + 1 == LastTotalLevelNumber;
    return boss ? LevelType::Boss : LevelType::Normal;
}

bool GameManager::BossLevelFailed() const {
    return Prefs().BossLevelFailed();
}

void GameManager::SetBossLevelFailed(bool v) {
    if (v) Prefs().SetFailedBossLevelNumber(currentLevelNumber);
    Prefs().SetBossLevelFailed(v);
}

// --- currencies -----------------------------------------------------------------------------------

void GameManager::SendResource(bool source, const std::string& currency, int amount,
                               const std::string& itemType, const std::string& itemId) {
    auto flow = source ? GAResourceFlowType::Source : GAResourceFlowType::Sink;
    if (auto* ga = GetWorld().Get<GameAnalyticsManager>())
        ga->NewResourceEvent(flow, currency, amount, itemType, itemId);
    if (auto* mx = GetWorld().Get<MetrixManager>())
        mx->NewResourceEvent(flow, currency, amount, itemType, itemId);
}

void GameManager::AddEnergy(int value, bool save) {
    SetEnergyAmount(energyAmount + value);
    if (save) Prefs().SetEnergyAmount(energyAmount);
}

void GameManager::AddEnergy(int value, const std::string& itemType, const std::string& itemId) {
    SetEnergyAmount(energyAmount + value);
    Prefs().SetEnergyAmount(energyAmount);
    SendResource(true, "Energy", value, itemType, itemId);
}

void GameManager::ReduceEnergy() {
    SetEnergyAmount(energyAmount - towerSpawnerCost);
    GamePlaySinkEnergy += towerSpawnerCost;
}

void GameManager::AddGem(int value, const std::string& itemType, const std::string& itemId) {
    SetGemAmount(gemAmount + value);
    SendResource(true, "Gem", value, itemType, itemId);
}

void GameManager::DecreaseGem(int value, const std::string& itemType, const std::string& itemId) {
    SetGemAmount(gemAmount - value);
    SendResource(false, "Gem", value, itemType, itemId);
}

void GameManager::AddCoin(int value, const std::string& itemType, const std::string& itemId) {
    SetCoinAmount(coinAmount + value);
    SendResource(true, "Coin", value, itemType, itemId);
}

void GameManager::DecreaseCoin(int value, const std::string& itemType, const std::string& itemId) {
    SetCoinAmount(coinAmount - value);
    SendResource(false, "Coin", value, itemType, itemId);
}

void GameManager::Add2000Gem() {
    SetGemAmount(gemAmount + 2000);
}

// --- base tables ----------------------------------------------------------------------------------

void GameManager::LoadGameplayBaseValues() {
    bool dev = GetWorld().Get<BuildConstants>()->MARKET_NAME == MarketName::Dev;
    tables_.Load(*GetWorld().Get<KeyedStore>(), FirstRun, dev, GetWorld().log);
}

void GameManager::SaveGameplayBaseValues() {
    tables_.Save(*GetWorld().Get<KeyedStore>(), GetWorld().log);
}

void GameManager::CalculateAreaNumber() {
    SetCurrentArea(tables_.CalculateAreaNumber(currentLevelNumber));
}

void GameManager::CalculateRoundNumber() {
    CurrentRoundNumberInArea = GameplayBaseTables::CalculateRoundNumber(CurrentLevelNumberInArea);
}

// --- level set-up ---------------------------------------------------------------------------------

void GameManager::UpgradeBaseFragment() {
    SetTowerSpawnerLevel(TowerSpawnerLevel());
}

void GameManager::CreateTower() {
    if (auto* towers = GetWorld().Get<TowerManager>()) towers->CreateTower();
}

void GameManager::SetTrashActive(bool active) {
    if (auto* positions = GetWorld().Get<PositionManager>()) positions->SetTrashActive(active);
}

void GameManager::CheckIfCardIsUpgradable() {
    int n = getUpgradableCardNum ? getUpgradableCardNum() : 0;
    Node* hint = GetWorld().SceneRoot().Find("cardUpgradeHint");
    if (hint) hint->SetActive(n > 0);
    SetNodeText("cardUpgradeHintText", std::to_string(n));
}

void GameManager::InitLevel() {
    if (positionInitLevelStart) positionInitLevelStart();
    CurrentRoundNumberInArea = static_cast<int>(std::ceil(CurrentLevelNumberInArea * 0.25));
    const auto& costs = towerSpawnerCostList;
    const auto& rewards = enemyKillingRewardList;
    bool inTable = currentArea >= 0 && static_cast<std::size_t>(currentArea) < costs.size() &&
                   static_cast<std::size_t>(currentArea) < rewards.size() && CurrentRoundNumberInArea >= 0 &&
                   static_cast<std::size_t>(CurrentRoundNumberInArea) < costs[currentArea].size() &&
                   static_cast<std::size_t>(CurrentRoundNumberInArea) < rewards[currentArea].size();
    if (inTable) {
        SetTowerSpawnerCost(costs[currentArea][CurrentRoundNumberInArea]);
        enemyKillingReward = rewards[currentArea][CurrentRoundNumberInArea];
    } else {
        GetWorld().log.Error("InitLevel: no cost or reward row for area " + std::to_string(currentArea) +
                             " round " + std::to_string(CurrentRoundNumberInArea));
    }
    if (CurrentLevelNumberInArea == 1 && Prefs().LastPassedLevel() < currentLevelNumber &&
        energyAmount > 20 * towerSpawnerCost)
        SetEnergyAmount(10 * towerSpawnerCost);
    if (checkForIdle) checkForIdle();
    Prefs().SetEnergyAmount(energyAmount);
    UpdageLevelNumbersUI();
    if (uiManagerInitLevel) uiManagerInitLevel();
    RateUsManager();
}

void GameManager::ResumePlay(const Node* caller) {
    auto* popups = GetWorld().Get<PopupManager>();
    if (popups) {
        for (const auto& v : popups->VisibleViews())
            if (v != "General/Main") return;
        bool callerIsPopup = caller && popups->IsPopup(caller);
        bool callerIsView = caller && !callerIsPopup && popups->IsView(caller);
        auto visible = popups->VisiblePopups();
        if (visible.size() > 1 || (callerIsView && visible.size() == 1)) return;
        if (callerIsPopup && visible.size() == 1) {
            auto* p = popups->Get(visible.front());
            if (p && p->root != caller) return;
        }
    }
    if (replaceTowersWithActiveOnes) replaceTowersWithActiveOnes();
    IsPlayPaused = false;
    CheckIfCardIsUpgradable();
}

void GameManager::FirstActivation() {
    auto& prefs = Prefs();
    FirstRun = prefs.VersionCode() < GetWorld().Get<BuildConstants>()->VERSON_CODE;
    GetWorld().log.Info(std::string("GameManger FirstRun: ") + (FirstRun ? "True" : "False"));
    LoadGameplayBaseValues();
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
    for (auto* init : {&initCardManager, &initPositionManager, &initTowerManager, &initChestManager,
                       &initEnemySpawner, &initSpecialOfferManager})
        if (*init) (*init)();
    CalculateAreaNumber();
    tempAreaNumber = currentArea;
    SetTowerSpawnerLevel(TowerSpawnerLevel());
    CheckIfCardIsUpgradable();
    InitLevel();
}

void GameManager::Start() {
    auto& prefs = Prefs();
    BossFightHasShownToUser = false;
    fightBossButtonClicked = false;
    Node& scene = GetWorld().SceneRoot();
    if (Node* shop = scene.Find("shopViewButton"))
        shop->SetActive(prefs.ShowShopViewButton() || currentLevelNumber > 20);
    if (Node* cards = scene.Find("cardViewButton"))
        cards->SetActive(prefs.ShowCardViewButton() || currentLevelNumber > 20);

    if (prefs.VersionCode() <= 6 && currentLevelNumber >= 21 && currentLevelNumber <= 50) {
        SetGemAmount(gemAmount + 400);
        SetEnergyAmount(energyAmount + 1000);
        std::string level = std::to_string(currentLevelNumber);
        SendResource(true, "Gem", 400, "Reward", level);
        SendResource(true, "Energy", 1000, "Reward", level);
        if (auto* popups = GetWorld().Get<PopupManager>()) {
            auto* loc = GetWorld().Get<Localization>();
            auto term = [loc](const char* t) { return loc ? loc->Get(t) : std::string(t); };
            if (Popup* p = popups->Get("IconMessagePopup")) {
                p->SetLabel(0, term("Reward for update"));
                p->SetLabel(1, "400 " + term("Gem") + "\n\r1000 " + term("Energy"));
                p->SetImage(0, "tutorial/gem");
                if (Node* img = p->Image(0)) {
                    img->image->nativeSize = true;
                    img->SetLocalScale({2, 2});
                }
                popups->Show("IconMessagePopup");
            }
        }
    }
    if (currentLevelNumber == 2 && energyAmount <= 15) SetEnergyAmount(16);
    prefs.SetVersionCode(GetWorld().Get<BuildConstants>()->VERSON_CODE);
    LevelStart();
    if (firstInit) SaveGameplayBaseValues();
}

}  // namespace bv
