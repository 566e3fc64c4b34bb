/*
 * Keeps the lock and visibility state of the merge and fire positions, from the store through to
 * the sprites and drop targets on screen. Init loads both sides, repairs what does not fit the
 * layout and shows each position. Later changes go through ApplyState, which edits the state,
 * redraws the position and raises BoardChanged; the Change methods then save. The states live in
 * the canvas's board sides, so this class and the canvas see the same maps. The rest answers
 * questions about the board: whether it is full, and which towers the tutorial should point at.
 */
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
#include "platform/JsonInput.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Stores.h"

namespace bv {

namespace {

// A missing record and an unreadable one both come back as an empty map, which LoadPositionsState
// takes as the sign to fill in the first-run state.
std::map<int, PositionState> ReadPositions(const KeyedStore& store, const char* key, Log& log) {
    auto text = store.Get(key);
    if (!text) return {};
    try {
        return IndexMapFromJson<PositionState>(ParseJsonInputOrThrow(*text));
    } catch (const std::exception& e) {
        log.Error(std::string("LoadPositionsState Exception: ") + key + ": " + e.what());
        return {};
    }
}

// Merge positions 0..8 are open on a new board; fire positions open as the levels go by.
PositionState FirstRunState(const BoardSide& side, int index) {
    if (side.IsFire()) return PositionState{};
    return PositionState{index >= PositionManager::kFirstLockedMergePosition, true};
}

// Keeps the stored states of the layout's positions: entries for positions the layout does not have
// are dropped, positions without an entry get the first-run state. Returns whether anything changed.
bool FitToLayout(BoardSide& side, Log& log) {
    auto& map = side.states;
    int count = side.Count();
    bool changed = false;
    // erase returns the next entry, so the iterator advances only when nothing was removed.
    for (auto it = map.begin(); it != map.end();) {
        if (it->first < 0 || it->first >= count) {
            log.Warning(std::string("PositionManager: ") + side.statesKey + " has an entry for position " +
                        std::to_string(it->first) + ", which the board does not have; ignored");
            it = map.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    // Runs after the removal, so the map ends up with exactly the keys 0 to count - 1.
    for (int i = 0; i < count; ++i)
        if (!map.count(i)) {
            log.Warning(std::string("PositionManager: ") + side.statesKey + " has no entry for position " +
                        std::to_string(i) + "; it gets the first-run state");
            map[i] = FirstRunState(side, i);
            changed = true;
        }
    return changed;
}

void ShowPosition(Node* image, Node* position, const PositionState& s, const std::string& normal,
                  const std::string& locked) {
    // Starts from the hidden state, transparent and taking no drops, and the lines below open it
    // up step by step. A position that is invisible or has no image therefore never accepts a
    // tower.
    if (position && position->dropTarget) position->dropTarget->enabled = false;
    if (!image) return;
    image->color = Color{1, 1, 1, 0};
    image->Touch();
    if (!s.Visible) return;
    image->color = Color{1, 1, 1, 1};
    if (!image->image) image->image = ImagePart{};
    image->image->sprite = s.IsLocked ? locked : normal;
    // A locked position is drawn with its lock sprite but still refuses drops.
    if (position && position->dropTarget) position->dropTarget->enabled = !s.IsLocked;
}

}  // namespace

// The public fields are references into the canvas's sides, so the canvas must outlive this
// manager. Loading assigns to the maps in place, which keeps the references valid.
PositionManager::PositionManager(GameCanvasUIManager& canvas)
    : mergePositionDic(canvas.merge.states),
      firePositionDic(canvas.fire.states),
      mergeNormalSprite(canvas.merge.normalSprite),
      mergeLockSprite(canvas.merge.lockSprite),
      fireNormalSprite(canvas.fire.normalSprite),
      fireLockSprite(canvas.fire.lockSprite),
      canvas_(canvas),
      merge_(canvas.merge),
      fire_(canvas.fire) {}

const std::vector<PositionManager::UnlockStep>& PositionManager::FireUnlockSchedule() {
    // Must stay sorted by firstLevel: InitLevelStart stops at the first step that lies beyond the
    // current level.
    static const std::vector<UnlockStep> steps{
        {3, {4}}, {5, {6, 10}}, {11, {3}}, {13, {11}}, {17, {8}}, {21, {2}}, {25, {1}}, {29, {9}}, {33, {7}},
    };
    return steps;
}

void PositionManager::Init() {
    // The states must be loaded before the loop, since ShowState skips a position without one.
    LoadPositionsState(Scene().app.store);
    for (const BoardSide* side : canvas_.Sides())
        for (int i = 0; i < side->Count(); ++i) ShowState(*side, i);
    canvas_.BoardChanged.Raise();
}

void PositionManager::LoadPositionsState(KeyedStore& store) {
    Log& log = Scene().app.log;
    // Both records are read before either is fitted, so their log lines keep that order.
    for (BoardSide* side : canvas_.Sides()) side->states = ReadPositions(store, side->statesKey, log);
    bool filled = false;
    for (BoardSide* side : canvas_.Sides()) {
        // A version update does not reset positions: only an empty map gets the defaults.
        if (side->states.empty()) {
            for (int i = 0; i < side->Count(); ++i) side->states[i] = FirstRunState(*side, i);
            filled = true;
        } else {
            filled |= FitToLayout(*side, log);
        }
    }
    // Writes only when something was filled in or dropped, so a record that already fits is left
    // as it is.
    if (filled) SavePositionsState();
}

void PositionManager::SavePositionsState() {
    auto& store = Scene().app.store;
    for (const BoardSide* side : canvas_.Sides())
        store.Set(side->statesKey, IndexMapToJson(side->states).dump());
}

void PositionManager::ShowState(const BoardSide& side, int index) {
    auto it = side.states.find(index);
    // The map and the layout are checked separately, because the positions vector is indexed
    // directly below.
    if (it == side.states.end() || index < 0 || index >= side.Count()) return;
    ShowPosition(side.ImageAt(index), side.positions[static_cast<std::size_t>(index)], it->second,
                 side.normalSprite, side.lockSprite);
}

// Does not save, so that a caller changing several positions can write the store once at the end.
bool PositionManager::ApplyState(BoardSide& side, int index, PositionState state) {
    auto it = side.states.find(index);
    if (it == side.states.end()) return false;
    it->second.IsLocked = state.IsLocked;
    it->second.Visible = state.Visible;
    ShowState(side, index);
    canvas_.BoardChanged.Raise();
    return true;
}

// Opens the earliest step that is due and still has a locked position. At level 12 with position 4
// open and 6 locked, it opens 6 and 10; position 3, due since level 11, waits for a later level
// start.
void PositionManager::InitLevelStart() {
    int level = Scene().session.CurrentLevelNumber();
    for (const auto& step : FireUnlockSchedule()) {
        if (level < step.firstLevel) return;
        bool anyLocked = false;
        for (int i : step.firePositions) {
            auto it = firePositionDic.find(i);
            // A position missing from the map does not count as locked, so it cannot hold up the
            // later steps.
            if (it != firePositionDic.end() && it->second.IsLocked) anyLocked = true;
        }
        if (anyLocked) {
            ChangeFireState(step.firePositions, PositionState{false, true});
            return;
        }
    }
}

void PositionManager::UnlockNextMergePosition() {
    // The map is sorted by index, so the lowest locked position opens first: 9 on a new board.
    // When none is locked, nothing happens.
    for (auto& [i, state] : mergePositionDic)
        if (state.IsLocked) {
            ChangeMergeState(i, PositionState{false, true});
            return;
        }
}

void PositionManager::ChangeMergeState(int index, PositionState state) {
    if (ApplyState(merge_, index, state)) SavePositionsState();
}

void PositionManager::ChangeFireState(const std::vector<int>& indexes, PositionState state) {
    // Unknown indexes are skipped, and the store is written once for the whole list.
    for (int i : indexes) ApplyState(fire_, i, state);
    SavePositionsState();
}

// Tells only whether the position is open; a tower may already stand on it.
bool PositionManager::IsMergePositionAvailable(int index) const {
    auto it = mergePositionDic.find(index);
    return it != mergePositionDic.end() && it->second.Visible && !it->second.IsLocked;
}

bool PositionManager::IsMergePositionsFull() const {
    for (int i = 0; i < merge_.Count(); ++i)
        if (IsMergePositionAvailable(i) &&
            !GameCanvasUIManager::TowerIn(merge_.positions[static_cast<std::size_t>(i)]))
            return false;
    return true;
}

bool PositionManager::GetTwoTowers(int& mergeLevel, UITower*& from, UITower*& to,
                                   bool shouldFindTwoTowers) const {
    // The tutorial asks every frame, so one walk of the board keeps the first two towers of each
    // level it looks for, in the order it looks: the held tower first when it is off the board, then
    // the merge positions, then the fire positions.
    UITower* first[5] = {};
    UITower* second[5] = {};
    auto note = [&](UITower* t) {
        // The level of the tower's firing kind counts when there is one, otherwise the UITower's
        // own.
        const int m = t->itower ? t->itower->mergeLevel : t->mergeLevel;
        // Only levels 1 to 4 matter here, and they index the arrays directly; slot 0 stays unused.
        if (m < 1 || m > 4) return;
        if (!first[m])
            first[m] = t;
        else if (!second[m])
            second[m] = t;
    };
    if (UITower* held = Scene().towers.DraggingTower.Get()) {
        Node* at = held->GetNode().Parent();
        // A held tower that the walk below will also meet must not be noted here, or it would fill
        // both slots of its level and seem to be a pair with itself.
        const bool onBoard = GameCanvasUIManager::TowerIn(at) == held &&
                             (canvas_.IsMergePosition(at) || canvas_.IsFirePosition(at));
        if (!onBoard) note(held);
    }
    for (const BoardSide* side : canvas_.Sides())
        for (Node* p : side->positions)
            if (UITower* t = GameCanvasUIManager::TowerIn(p)) note(t);

    // Higher levels win. A single level 4 tower is enough and leaves the second output untouched,
    // even when two towers were asked for.
    if (first[4]) {
        mergeLevel = 4;
        from = first[4];
        return true;
    }
    // At level 3 the caller decides whether one tower will do or a pair is needed.
    if (shouldFindTwoTowers ? second[3] != nullptr : first[3] != nullptr) {
        mergeLevel = 3;
        from = first[3];
        if (shouldFindTwoTowers) to = second[3];
        return true;
    }
    // The low levels count only as pairs: with two towers of level 1 and two of level 2, the level
    // 2 pair is returned.
    for (int level : {2, 1})
        if (second[level]) {
            mergeLevel = level;
            from = first[level];
            to = second[level];
            return true;
        }
    return false;
}

void PositionManager::SetTrashActive(bool active) {
    // During the first four levels the layout's choice (the creation button) stays.
    if (Scene().session.CurrentLevelNumber() < 5) return;
    // A full merge area shows the trash even when the caller passes false. The trash and the
    // creation button are switched oppositely, so just one of them is active.
    bool showTrash = active || IsMergePositionsFull();
    if (Node* trash = canvas_.trash) {
        trash->SetActive(showTrash);
        trash->Touch();
    }
    if (Node* button = canvas_.towerSpawnerButton) {
        button->SetActive(!showTrash);
        button->Touch();
    }
}

}  // namespace bv
