#include "board/TowerManager.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

#include "board/GameCanvasUIManager.h"
#include "board/PositionManager.h"
#include "board/TowerCatalogue.h"
#include "board/TowerGeneral.h"
#include "board/UITowerDragHandler.h"
#include "context/AppContext.h"
#include "context/CardLevels.h"
#include "context/SessionState.h"
#include "economy_ui/UIHelper.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Audio.h"
#include "platform/Layout.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Random.h"
#include "platform/Stores.h"
#include "platform/World.h"

namespace bv {

namespace {

constexpr const char* kTowerStateKey = "AllTowerState";
constexpr const char* kMergeBoardKey = "TowerMergePositions";
constexpr const char* kFireBoardKey = "TowerFirePositions";

constexpr double kMergeGrowth = 1.5;
constexpr float kMergeSwing = 0.4f;
constexpr double kMergeSwingSeconds = 0.2;
constexpr float kAppearScale = 5.0f;
constexpr double kAppearSeconds = 0.2;
constexpr double kAutoMergeSettleSeconds = 0.2;
constexpr double kRefreshFirstWait = 0.5;
constexpr double kRefreshFxSeconds = 1.0;
// The board's sounds play on the audio manager's middle source.
constexpr const char* kMiddleChannel = "midAudioSource";

std::map<int, TowerPositionState> TowersOn(const std::vector<Node*>& positions) {
    std::map<int, TowerPositionState> out;
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (UITower* t = GameCanvasUIManager::TowerIn(positions[i]))
            out[static_cast<int>(i)] = TowerPositionState{static_cast<int>(t->towerRace), t->mergeLevel};
    return out;
}

}  // namespace

// --- life ------------------------------------------------------------------------------------------

void TowerManager::Awake() {
    templates.Load(app_.layouts, app_.log);
}

GameCanvasUIManager* TowerManager::Canvas() const {
    return &Scene().canvas;
}
SessionState* TowerManager::Game() const {
    return &Scene().session;
}

void TowerManager::PlaySound(const char* clip) {
    app_.audioOutput.Play(kMiddleChannel, clip, false);
}

void TowerManager::Init() {
    LoadTowersState();
    InitDamageValues();
    InitTowerTemplates();
    LoadTowersPosition();
    InitReplaceRaceMap();
    Scene().positions.SetTrashActive(false);
}

// --- catalogue and active tiers ---------------------------------------------------------------------

CardName TowerManager::GetCardName(TowerRace race, TowerType type) {
    return bv::GetCardName(race, type);
}
std::optional<TowerRace> TowerManager::GetTowerRace(CardName card) {
    return bv::GetTowerRace(card);
}

bool TowerManager::IsActiveRace(TowerRace race) const {
    const TierStates* tiers = AllTowersState.get(race);
    if (!tiers) return false;
    for (const auto& [type, state] : *tiers)
        if (state.IsActive) return true;
    return false;
}

bool TowerManager::IsTowerActive(TowerRace race, TowerType type) const {
    const TierStates* tiers = AllTowersState.get(race);
    const TowerState* s = tiers ? tiers->get(type) : nullptr;
    return s && s->IsActive;
}

OrderedMap<TowerRace, TowerType> TowerManager::GetActiveTowers() const {
    OrderedMap<TowerRace, TowerType> out;
    for (const auto& [race, tiers] : AllTowersState)
        for (const auto& [type, state] : tiers)
            if (state.IsActive) {
                out[race] = type;
                break;
            }
    return out;
}

const TowerTemplate* TowerManager::GetActiveTower(TowerRace race) const {
    const TierStates* tiers = AllTowersState.get(race);
    if (!tiers) return nullptr;
    for (const auto& [type, state] : *tiers)
        if (state.IsActive) return templates.Find(race, type);
    return nullptr;
}

CardName TowerManager::GetActiveTowerCardName(TowerRace race) const {
    const TierStates* tiers = AllTowersState.get(race);
    if (!tiers) return CardName::Coin;
    for (const auto& [type, state] : *tiers)
        if (state.IsActive) return GetCardName(race, type);
    return CardName::Coin;
}

void TowerManager::InitTowerTemplates() {
    ActiveTowerTemplates.clear();
    for (TowerRace race : kAllTowerRaces)
        if (const TowerTemplate* t = GetActiveTower(race)) ActiveTowerTemplates[race] = t;
}

void TowerManager::InitReplaceRaceMap() {
    ReplaceRaceMap.clear();
    for (const auto& [race, type] : GetActiveTowers())
        if (!ReplaceRaceMap.contains(race)) ReplaceRaceMap[race] = race;
}

void TowerManager::ChangeActiveTower(TowerRace race, TowerType towerType) {
    for (auto& [type, state] : AllTowersState[race]) state.IsActive = type == towerType;
    PlaySound("activateTower");
    InitTowerTemplates();
    InitDamageValues();
}

void TowerManager::ChangeActiveTower(TowerRace oldRace, TowerRace newRace, TowerType newTowerType) {
    // The board's towers of the old race become the new race at the next refresh.
    for (auto& [from, to] : ReplaceRaceMap)
        if (to == oldRace) to = newRace;
    for (auto& [type, state] : AllTowersState[oldRace]) state.IsActive = false;
    for (auto& [type, state] : AllTowersState[newRace]) state.IsActive = type == newTowerType;
    PlaySound("activateTower");
    InitTowerTemplates();
    InitDamageValues();
    Scene().cardLevels.RaiseActiveCardChanged();
    ComputeTowerDamage(GetCardName(newRace, newTowerType));
}

void TowerManager::SaveTowersState() {
    if (AllTowersState.empty()) return;
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (const auto& [race, tiers] : AllTowersState) {
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        for (const auto& [type, state] : tiers)
            j[std::to_string(static_cast<int>(type))] = {{"IsActive", state.IsActive}};
        doc[std::to_string(static_cast<int>(race))] = std::move(j);
    }
    app_.store.Set(kTowerStateKey, doc.dump());
}

void TowerManager::LoadTowersState() {
    auto& store = app_.store;
    Log& log = app_.log;
    bool firstRun = Game()->FirstRun;

    AllTowersState.clear();
    if (auto text = store.Get(kTowerStateKey)) {
        // Parsed keeping the stored order; races or tiers that are not ours are left out.
        auto doc = nlohmann::ordered_json::parse(*text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            log.Error(std::string("LoadTowersState Exception: ") + kTowerStateKey + " is not a JSON object");
        } else {
            for (auto it = doc.begin(); it != doc.end(); ++it) {
                try {
                    auto race = TowerRaceFromValue(std::stoi(it.key()));
                    if (!race || !it.value().is_object()) throw std::runtime_error("not a race");
                    TierStates tiers;
                    for (auto t = it.value().begin(); t != it.value().end(); ++t) {
                        auto type = TowerTypeFromValue(std::stoi(t.key()));
                        if (!type) throw std::runtime_error("tier " + t.key() + " is not a tier");
                        tiers[*type] = TowerState{t.value().value("IsActive", false)};
                    }
                    AllTowersState[*race] = std::move(tiers);
                } catch (const std::exception& e) {
                    log.Error(std::string("LoadTowersState Exception: ") + kTowerStateKey + " entry " +
                              it.key() + ": " + e.what());
                }
            }
        }
    }
    if (AllTowersState.empty() || firstRun) {
        // An update only adds the races that were missing; stored flags stay.
        for (TowerRace race : kAllTowerRaces) {
            if (AllTowersState.contains(race)) continue;
            TierStates tiers;
            for (TowerType type : kAllTowerTypes)
                tiers[type] = TowerState{race == TowerRace::SingleTarget && type == TowerType::Tower1};
            AllTowersState[race] = std::move(tiers);
        }
        SaveTowersState();
    }

    attackValues.Load(store, firstRun, DamageGrowth(), log);
}

// --- attack values ----------------------------------------------------------------------------------

AttackValues::Growth TowerManager::DamageGrowth() const {
    // The profile's growth rates.
    AttackValues::Growth growth;
    const auto& prefs = app_.prefs;
    growth.common = prefs.ImpactDamageCommon();
    growth.rare = prefs.ImpactDamageRare();
    growth.epic = prefs.ImpactDamageEpic();
    growth.legendary = prefs.ImpactDamageLegendary();
    growth.uiShowMultiplier = prefs.UIShowMultiplier();
    return growth;
}

void TowerManager::InitAttackValues() {
    attackValues.InitAttackValues(DamageGrowth());
}

void TowerManager::InitDamageValues() {
    AllImpactDamages.clear();
    AllDamagesOverTime.clear();
    const CardLevels& cards = Scene().cardLevels;
    for (TowerRace race : kAllTowerRaces) {
        CardName c = GetActiveTowerCardName(race);
        if (c == CardName::Coin) continue;
        int u = cards.GetCardUpgradeLevel(c);
        const auto& impact = attackValues.GetImpactDamage(c);
        if (u < 1 || static_cast<std::size_t>(u) >= impact.size()) {
            app_.log.Error(std::string("InitDamageValues: upgrade level ") + std::to_string(u) + " of " +
                           CardNameText(c) + " lies outside its attack values");
            if (impact.size() < 2) continue;
            u = u < 1 ? 1 : static_cast<int>(impact.size()) - 1;
        }
        MergeLevelArray& a = AllImpactDamages[race];
        a[0] = 0;
        a[1] = impact[static_cast<std::size_t>(u)];
        for (std::size_t m = 2; m < kMergeLevelArraySize; ++m) a[m] = a[m - 1] * kMergeGrowth;
        double d = attackValues.GetDamageOverTime(c, u);
        if (d > 0) {
            // One step ahead of the impact array: P[1] is already 1.5 times the table value.
            MergeLevelArray& p = AllDamagesOverTime[race];
            p[0] = d;
            for (std::size_t m = 1; m < kMergeLevelArraySize; ++m) p[m] = p[m - 1] * kMergeGrowth;
        }
    }
}

double TowerManager::MergeLevelValue(const MergeLevelArray& array, int mergeLevel) {
    if (mergeLevel < 0) return 0;
    if (static_cast<std::size_t>(mergeLevel) < kMergeLevelArraySize)
        return array[static_cast<std::size_t>(mergeLevel)];
    double v = array[kMergeLevelArraySize - 1] *
               std::pow(kMergeGrowth, mergeLevel - static_cast<int>(kMergeLevelArraySize - 1));
    return std::isfinite(v) ? v : DBL_MAX;
}

double TowerManager::ImpactDamageAt(TowerRace race, int mergeLevel) const {
    auto it = AllImpactDamages.find(race);
    return it == AllImpactDamages.end() ? 0 : MergeLevelValue(it->second, mergeLevel);
}

double TowerManager::DamageOverTimeAt(TowerRace race, int mergeLevel) const {
    auto it = AllDamagesOverTime.find(race);
    return it == AllDamagesOverTime.end() ? 0 : MergeLevelValue(it->second, mergeLevel);
}

int TowerManager::GetPower(CardName card) const {
    return GetPower(card, Scene().cardLevels.GetCardUpgradeLevel(card));
}

void TowerManager::ComputeTowerDamage(CardName card) {
    auto* canvas = Canvas();
    if (!canvas) return;
    for (const auto* side : {&canvas->mergeArea, &canvas->fireArea})
        for (Node* p : *side)
            if (UITower* t = GameCanvasUIManager::TowerIn(p))
                if (t->itower && t->itower->cardName() == card) t->itower->ComputeDamage();
}

double TowerManager::GetPowerOfTowersInFirePosition() const {
    auto* canvas = Canvas();
    double sum = 0;
    if (!canvas) return sum;
    for (Node* p : canvas->fireArea) {
        UITower* t = GameCanvasUIManager::TowerIn(p);
        if (!t || !t->itower) continue;
        double interval = t->itower->FireInterval();
        if (interval > 0) sum += (t->itower->ImpactDamage() + t->itower->TotalDamageOverTime()) / interval;
    }
    return sum;
}

// --- creation -----------------------------------------------------------------------------------------

void TowerManager::CreateTower() {
    PlaySound("click");
    SessionState* game = Game();
    auto* canvas = Canvas();
    PositionManager* positions = &Scene().positions;
    if (game->EnergyAmount() < game->TowerSpawnerCost()) {
        Scene().ui.Notify(app_.localization.Get("Not enough energy"), PopupMode::WithSlideUp);
        return;
    }
    for (std::size_t i = 0; i < canvas->mergeArea.size(); ++i) {
        Node* p = canvas->mergeArea[i];
        if (GameCanvasUIManager::TowerIn(p) || !positions->IsMergePositionAvailable(static_cast<int>(i)))
            continue;
        game->ReduceEnergy();
        TowerInstantiator(*p, game->TowerSpawnerLevel(), nullptr, false, true, true);
        break;
    }
    positions->SetTrashActive(false);
}

UITower* TowerManager::TowerInstantiator(Node& position, int mergeLevel, const TowerTemplate* kind,
                                         bool firePosition, bool doScaleAnimation, bool autoMerge) {
    World& world = GetWorld();
    if (!kind) {
        if (ActiveTowerTemplates.empty()) {
            world.log.Error("TowerInstantiator: no race is active");
            return nullptr;
        }
        int pick = app_.random.Range(0, static_cast<int>(ActiveTowerTemplates.size()));
        kind = (ActiveTowerTemplates.begin() + pick)->second;
    }
    auto node = kind ? templates.Instantiate(app_.layouts, *kind, app_.log) : nullptr;
    if (!node) return nullptr;
    node->raycastTarget = true;
    if (equipTower) equipTower(*node, *kind, Scene());
    auto* general = node->GetComponent<TowerGeneral>();
    if (!general) general = &node->AddComponent<TowerGeneral>(kind->race, kind->type);
    general->BindScene(Scene());
    auto& tower = node->AddComponent<UITower>();
    tower.towerRace = kind->race;
    tower.towerID = kind->towerID;
    node->AddComponent<UITowerDragHandler>(Scene());
    node->SetLocalPosition({0, 0});
    Node& placed = position.AddChild(std::move(node));

    tower.SetMergeLevel(mergeLevel);
    float target = 1;
    if (firePosition) {
        tower.InitializedInFirePosition();
        target = UITower::TowerFireScaleConst;
    }
    if (doScaleAnimation) {
        placed.SetLocalScale(placed.LocalScale() * kAppearScale);
        TowerRef ref = tower.Ref();
        bool mergeAfter = !firePosition && autoMerge;
        world.Tweening()
            .ScaleTo(placed, tower.OriginalScale * target, kAppearSeconds)
            .OnComplete([this, ref, mergeAfter] {
                if (UITower* t = ref.Get(); t && mergeAfter) AutoMerger(*t, false);
            });
    } else if (!firePosition && autoMerge) {
        AutoMerger(tower, false);
    }
    return &tower;
}

// --- merging ----------------------------------------------------------------------------------------

void TowerManager::TowerMerger(UITower& fixedTower, UITower& draggingTower) {
    World& world = GetWorld();
    bool wasFiring = fixedTower.doFire;
    for (UITower* t : {&fixedTower, &draggingTower}) {
        t->IsMerging = true;
        t->doFire = false;
    }
    fixedTower.ScaleDown();
    Node& fixedNode = fixedTower.GetNode();
    Node& dragNode = draggingTower.GetNode();
    if (Node* position = fixedNode.Parent()) dragNode.SetParent(*position);
    dragNode.SetLocalPosition({0, 0});
    fixedNode.raycastTarget = false;
    dragNode.raycastTarget = false;
    PlaySound("merge");

    Vec2 at = fixedNode.WorldPosition();
    world.Tweening()
        .MoveTo(dragNode, {at.x + kMergeSwing, at.y}, kMergeSwingSeconds)
        .SetEase(Ease::OutCirc)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([&dragNode] { dragNode.Destroy(); });
    TowerRef fixedRef = fixedTower.Ref();
    world.Tweening()
        .MoveTo(fixedNode, {at.x - kMergeSwing, at.y}, kMergeSwingSeconds)
        .SetEase(Ease::OutCirc)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([this, fixedRef, wasFiring] {
            UITower* t = fixedRef.Get();
            if (!t) return;
            t->MergeLevelUp();
            t->GetNode().raycastTarget = true;
            t->IsMerging = false;
            t->doFire = wasFiring;
            t->ScaleDown();
            if (!t->doFire) AutoMerger(*t, false);
            Scene().positions.SetTrashActive(false);
        });
}

void TowerManager::AutoMerger(UITower& newTower, bool fastMerge) {
    StartRoutine(AutoMergeRoutine(newTower.Ref(), fastMerge));
}

Routine TowerManager::AutoMergeRoutine(TowerRef newTower, bool fastMerge) {
    if (!Game()->AutoMerge()) co_return;
    while (isMerging && !fastMerge) co_await Wait(app_.random.Range(0.1f, 0.2f));
    UITower* tower = newTower.Get();
    if (!tower) co_return;
    auto* canvas = Canvas();
    // Only a tower standing in a merge position merges by itself (not one held or firing).
    int own = canvas ? canvas->MergeIndexOf(tower->GetNode().Parent()) : -1;
    if (own < 0) co_return;
    isMerging = true;
    for (int i = static_cast<int>(canvas->mergeArea.size()) - 1; i >= 0; --i) {
        UITower* t = GameCanvasUIManager::TowerIn(canvas->mergeArea[static_cast<std::size_t>(i)]);
        if (!t || t == tower || t->towerID != tower->towerID || t->mergeLevel != tower->mergeLevel) continue;
        if (t->IsMerging || tower->IsMerging) continue;
        if (i < own)
            TowerMerger(*t, *tower);
        else
            TowerMerger(*tower, *t);
        break;
    }
    if (!fastMerge) co_await Wait(kAutoMergeSettleSeconds);
    isMerging = false;
}

int TowerManager::NumberOfMergedHeros() const {
    auto* canvas = Canvas();
    if (!canvas) return 0;
    long long sum = 0;
    for (const auto* side : {&canvas->mergeArea, &canvas->fireArea})
        for (Node* p : *side)
            if (UITower* t = GameCanvasUIManager::TowerIn(p)) {
                int m = t->mergeLevel;
                sum += m >= 1 && m <= 31 ? (1LL << (m - 1)) : (m > 31 ? INT32_MAX : 0);
                if (sum > INT32_MAX) return INT32_MAX;
            }
    return static_cast<int>(sum);
}

// --- refresh on resume ------------------------------------------------------------------------------

void TowerManager::ReplaceTowersWithActiveOnesAndUpgradeMergeLevel() {
    refreshCounter = 0;
    auto* canvas = Canvas();
    int spawnerLevel = Game()->TowerSpawnerLevel();
    for (const auto* side : {&canvas->mergeArea, &canvas->fireArea})
        for (Node* p : *side) {
            UITower* u = GameCanvasUIManager::TowerIn(p);
            if (!u || !u->itower) continue;
            TowerRace race = u->itower->towerRace();
            const TowerRace* mapped = ReplaceRaceMap.get(race);
            bool shouldReplace = !(mapped && *mapped == race && IsTowerActive(race, u->itower->towerType()));
            bool shouldUpgrade = u->mergeLevel < spawnerLevel;
            if (!shouldReplace && !shouldUpgrade) continue;
            ++refreshCounter;
            StartRoutine(RefreshRoutine(p, u->Ref(), shouldReplace, shouldUpgrade));
        }
}

Routine TowerManager::RefreshRoutine(Node* position, TowerRef tower, bool shouldReplace, bool shouldUpgrade) {
    TowerRace race = TowerRace::SingleTarget;
    if (UITower* u = tower.Get(); u && u->itower) race = u->itower->towerRace();
    const TowerRace* mapped = ReplaceRaceMap.get(race);
    TowerRace r = mapped ? *mapped : race;
    co_await Wait(kRefreshFirstWait);
    if (--refreshCounter <= 0) InitReplaceRaceMap();

    auto fx = std::make_unique<Node>("towerUpgradeFX");
    fx->style = "towerUpgradeFX";
    fx->z = 5;
    Node& shown = position->AddChild(std::move(fx));
    co_await Wait(kRefreshFxSeconds);
    shown.Destroy();

    UITower* u = tower.Get();
    // The player may have moved or merged it meanwhile; a tower that is held or merging waits for
    // the next refresh.
    if (!u || u->IsMerging || u->GetNode().Parent() != position) co_return;
    if (shouldReplace) {
        auto* canvas = Canvas();
        bool fire = canvas && canvas->IsFirePosition(position);
        int level = u->itower ? u->itower->mergeLevel : u->mergeLevel;
        u->GetNode().Destroy();
        u = TowerInstantiator(*position, level, GetActiveTower(r), fire, true, true);
        if (!u) co_return;
    }
    if (shouldUpgrade) u->SetMergeLevel(Game()->TowerSpawnerLevel());
}

// --- saving -----------------------------------------------------------------------------------------

void TowerManager::SaveTowersPosition() {
    auto* canvas = Canvas();
    if (!canvas) return;
    lastTowerMergePositionsDic = TowersOn(canvas->mergeArea);
    lastTowerFirePositionsDic = TowersOn(canvas->fireArea);
    auto& store = app_.store;
    store.Set(kMergeBoardKey, IndexMapToJson(lastTowerMergePositionsDic).dump());
    store.Set(kFireBoardKey, IndexMapToJson(lastTowerFirePositionsDic).dump());
}

void TowerManager::LoadBoardSide(KeyedStore& store, const char* key, const std::vector<Node*>& positions,
                                 bool fire) {
    Log& log = app_.log;
    auto text = store.Get(key);
    if (!text) return;
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log.Error(std::string("LoadTowersPosition Exception: ") + key + " is not a JSON object");
        return;
    }
    std::map<int, TowerPositionState> entries;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        try {
            std::size_t used = 0;
            int index = std::stoi(it.key(), &used);
            if (used != it.key().size()) throw std::runtime_error("not a position index");
            entries[index] = it.value().get<TowerPositionState>();
        } catch (const std::exception& e) {
            log.Error(std::string("LoadTowersPosition Exception: ") + key + " entry " + it.key() + ": " +
                      e.what());
        }
    }
    for (const auto& [index, e] : entries) {
        if (index < 0 || index >= static_cast<int>(positions.size())) {
            log.Warning(std::string("LoadTowersPosition: ") + key + " has a tower for position " +
                        std::to_string(index) + ", which the board does not have; ignored");
            continue;
        }
        auto race = TowerRaceFromValue(e.Race);
        if (!race || e.MergeLevel < 1) {
            log.Error(std::string("LoadTowersPosition: ") + key + " position " + std::to_string(index) +
                      " holds race " + std::to_string(e.Race) + " at merge level " +
                      std::to_string(e.MergeLevel) + "; the position stays empty");
            continue;
        }
        // A race that is no longer active has no template: a random active race takes its place.
        TowerInstantiator(*positions[static_cast<std::size_t>(index)], e.MergeLevel, GetActiveTower(*race),
                          fire, false, fire);
    }
}

void TowerManager::LoadTowersPosition() {
    auto* canvas = Canvas();
    if (!canvas) return;
    auto& store = app_.store;
    LoadBoardSide(store, kMergeBoardKey, canvas->mergeArea, false);
    LoadBoardSide(store, kFireBoardKey, canvas->fireArea, true);
}

}  // namespace bv
