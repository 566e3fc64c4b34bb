#include "board/PositionManager.h"

#include <algorithm>
#include <exception>
#include <string>

#include "board/GameCanvasUIManager.h"
#include "board/TowerGeneral.h"
#include "board/TowerManager.h"
#include "board/UITower.h"
#include "context/AppContext.h"
#include "context/SessionState.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Stores.h"

namespace bv {

namespace {

constexpr const char* kMergeKey = "MergePositionsState";
constexpr const char* kFireKey = "FirePositionsState";

std::map<int, PositionState> ReadPositions(const KeyedStore& store, const char* key, Log& log) {
    auto text = store.Get(key);
    if (!text) return {};
    try {
        return IndexMapFromJson<PositionState>(nlohmann::json::parse(*text));
    } catch (const std::exception& e) {
        log.Error(std::string("LoadPositionsState Exception: ") + key + ": " + e.what());
        return {};
    }
}

// Keeps the stored states of the layout's positions: entries for positions the layout does not have
// are dropped, positions without an entry get the first-run state. Returns whether anything changed.
bool FitToLayout(std::map<int, PositionState>& map, int count, const char* key,
                 PositionState (*firstRun)(int), Log& log) {
    bool changed = false;
    for (auto it = map.begin(); it != map.end();) {
        if (it->first < 0 || it->first >= count) {
            log.Warning(std::string("PositionManager: ") + key + " has an entry for position " +
                        std::to_string(it->first) + ", which the board does not have; ignored");
            it = map.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    for (int i = 0; i < count; ++i)
        if (!map.count(i)) {
            log.Warning(std::string("PositionManager: ") + key + " has no entry for position " +
                        std::to_string(i) + "; it gets the first-run state");
            map[i] = firstRun(i);
            changed = true;
        }
    return changed;
}

PositionState MergeFirstRun(int i) {
    return PositionState{i >= PositionManager::kFirstLockedMergePosition, true};
}
PositionState FireFirstRun(int) {
    return PositionState{};
}

void ShowPosition(Node* image, Node* position, const PositionState& s, const std::string& normal,
                  const std::string& locked) {
    if (position && position->dropTarget) position->dropTarget->enabled = false;
    if (!image) return;
    image->color = Color{1, 1, 1, 0};
    image->Touch();
    if (!s.Visible) return;
    image->color = Color{1, 1, 1, 1};
    if (!image->image) image->image = ImagePart{};
    image->image->sprite = s.IsLocked ? locked : normal;
    if (position && position->dropTarget) position->dropTarget->enabled = !s.IsLocked;
}

}  // namespace

const std::vector<PositionManager::UnlockStep>& PositionManager::FireUnlockSchedule() {
    static const std::vector<UnlockStep> steps{
        {3, {4}}, {5, {6, 10}}, {11, {3}}, {13, {11}}, {17, {8}}, {21, {2}}, {25, {1}}, {29, {9}}, {33, {7}},
    };
    return steps;
}

GameCanvasUIManager* PositionManager::Canvas() const {
    return &Scene().canvas;
}

void PositionManager::Init() {
    auto* canvas = Canvas();
    int mergeCount = canvas ? static_cast<int>(canvas->mergeArea.size()) : 0;
    int fireCount = canvas ? static_cast<int>(canvas->fireArea.size()) : 0;
    LoadPositionsState(Scene().app.store, mergeCount, fireCount);
    for (int i = 0; i < mergeCount; ++i) SetMergeState(i);
    for (int i = 0; i < fireCount; ++i) SetFireState(i);
}

void PositionManager::LoadPositionsState(KeyedStore& store, int mergeCount, int fireCount) {
    Log& log = Scene().app.log;
    mergePositionDic = ReadPositions(store, kMergeKey, log);
    firePositionDic = ReadPositions(store, kFireKey, log);
    bool filled = false;
    // A version update does not reset positions: only an empty map gets the defaults.
    if (mergePositionDic.empty()) {
        for (int i = 0; i < mergeCount; ++i) mergePositionDic[i] = MergeFirstRun(i);
        filled = true;
    } else {
        filled |= FitToLayout(mergePositionDic, mergeCount, kMergeKey, MergeFirstRun, log);
    }
    if (firePositionDic.empty()) {
        for (int i = 0; i < fireCount; ++i) firePositionDic[i] = FireFirstRun(i);
        filled = true;
    } else {
        filled |= FitToLayout(firePositionDic, fireCount, kFireKey, FireFirstRun, log);
    }
    if (filled) SavePositionsState();
}

void PositionManager::SavePositionsState() {
    auto& store = Scene().app.store;
    store.Set(kMergeKey, IndexMapToJson(mergePositionDic).dump());
    store.Set(kFireKey, IndexMapToJson(firePositionDic).dump());
}

void PositionManager::SetMergeState(int index) {
    auto* canvas = Canvas();
    auto it = mergePositionDic.find(index);
    if (!canvas || it == mergePositionDic.end() || index < 0 ||
        index >= static_cast<int>(canvas->mergeArea.size()))
        return;
    Node* image =
        index < static_cast<int>(canvas->mergeAreaImage.size()) ? canvas->mergeAreaImage[index] : nullptr;
    ShowPosition(image, canvas->mergeArea[index], it->second, mergeNormalSprite, mergeLockSprite);
}

void PositionManager::SetFireState(int index) {
    auto* canvas = Canvas();
    auto it = firePositionDic.find(index);
    if (!canvas || it == firePositionDic.end() || index < 0 ||
        index >= static_cast<int>(canvas->fireArea.size()))
        return;
    Node* image =
        index < static_cast<int>(canvas->fireAreaImage.size()) ? canvas->fireAreaImage[index] : nullptr;
    ShowPosition(image, canvas->fireArea[index], it->second, fireNormalSprite, fireLockSprite);
}

void PositionManager::InitLevelStart() {
    int level = Scene().session.CurrentLevelNumber();
    for (const auto& step : FireUnlockSchedule()) {
        if (level < step.firstLevel) return;
        bool anyLocked = false;
        for (int i : step.firePositions) {
            auto it = firePositionDic.find(i);
            if (it != firePositionDic.end() && it->second.IsLocked) anyLocked = true;
        }
        if (anyLocked) {
            ChangeFireState(step.firePositions, PositionState{false, true});
            return;
        }
    }
}

void PositionManager::UnlockNextMergePosition() {
    for (auto& [i, state] : mergePositionDic)
        if (state.IsLocked) {
            ChangeMergeState(i, PositionState{false, true});
            return;
        }
}

void PositionManager::ChangeMergeState(int index, PositionState state) {
    auto it = mergePositionDic.find(index);
    if (it == mergePositionDic.end()) return;
    it->second.IsLocked = state.IsLocked;
    it->second.Visible = state.Visible;
    SavePositionsState();
    SetMergeState(index);
}

void PositionManager::ChangeFireState(const std::vector<int>& indexes, PositionState state) {
    for (int i : indexes) {
        auto it = firePositionDic.find(i);
        if (it == firePositionDic.end()) continue;
        it->second.IsLocked = state.IsLocked;
        it->second.Visible = state.Visible;
        SetFireState(i);
    }
    SavePositionsState();
}

bool PositionManager::IsMergePositionAvailable(int index) const {
    auto it = mergePositionDic.find(index);
    return it != mergePositionDic.end() && it->second.Visible && !it->second.IsLocked;
}

bool PositionManager::IsMergePositionsFull() const {
    auto* canvas = Canvas();
    if (!canvas) return true;
    for (int i = 0; i < static_cast<int>(canvas->mergeArea.size()); ++i)
        if (IsMergePositionAvailable(i) && !GameCanvasUIManager::TowerIn(canvas->mergeArea[i])) return false;
    return true;
}

bool PositionManager::GetTwoTowers(int& mergeLevel, UITower*& from, UITower*& to,
                                   bool shouldFindTwoTowers) const {
    auto* canvas = Canvas();
    if (!canvas) return false;
    std::vector<UITower*> towers;
    for (Node* p : canvas->mergeArea)
        if (UITower* t = GameCanvasUIManager::TowerIn(p)) towers.push_back(t);
    for (Node* p : canvas->fireArea)
        if (UITower* t = GameCanvasUIManager::TowerIn(p)) towers.push_back(t);
    if (UITower* held = Scene().towers.DraggingTower.Get())
        if (std::find(towers.begin(), towers.end(), held) == towers.end())
            towers.insert(towers.begin(), held);

    auto ofLevel = [&towers](int level) {
        std::vector<UITower*> out;
        for (UITower* t : towers)
            if ((t->itower ? t->itower->mergeLevel : t->mergeLevel) == level) out.push_back(t);
        return out;
    };
    if (auto four = ofLevel(4); !four.empty()) {
        mergeLevel = 4;
        from = four[0];
        return true;
    }
    auto three = ofLevel(3);
    if (shouldFindTwoTowers ? three.size() >= 2 : !three.empty()) {
        mergeLevel = 3;
        from = three[0];
        if (shouldFindTwoTowers) to = three[1];
        return true;
    }
    for (int level : {2, 1})
        if (auto pair = ofLevel(level); pair.size() >= 2) {
            mergeLevel = level;
            from = pair[0];
            to = pair[1];
            return true;
        }
    return false;
}

void PositionManager::SetTrashActive(bool active) {
    auto* canvas = Canvas();
    // During the first four levels the layout's choice (the creation button) stays.
    if (Scene().session.CurrentLevelNumber() < 5) return;
    bool showTrash = active || IsMergePositionsFull();
    if (canvas->trash) {
        canvas->trash->SetActive(showTrash);
        canvas->trash->Touch();
    }
    if (canvas->towerSpawnerButton) {
        canvas->towerSpawnerButton->SetActive(!showTrash);
        canvas->towerSpawnerButton->Touch();
    }
}

}  // namespace bv
