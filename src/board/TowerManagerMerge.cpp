// Creating, merging, auto-merge and the refresh on resume: the part of the tower manager that runs
// routines and tweens on the board.
#include <cstdint>
#include <memory>

#include "board/GameCanvasUIManager.h"
#include "board/PositionManager.h"
#include "board/TowerGeneral.h"
#include "board/TowerManager.h"
#include "board/UITowerDragHandler.h"
#include "context/AppContext.h"
#include "context/SessionState.h"
#include "economy_ui/UIHelper.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Random.h"
#include "platform/World.h"

namespace bv {

namespace {

// World units added to one tower's x and taken from the other's, so the pair stands 0.8 apart at
// the widest point of the swing.
constexpr float kMergeSwing = 0.4f;
constexpr double kMergeSwingSeconds = 0.2;
constexpr float kAppearScale = 5.0f;
constexpr double kAppearSeconds = 0.2;
// isMerging is held this long after a pair has started, which is shorter than the swing out and
// back (two legs of 0.2 s). Until the swing ends, the towers' own IsMerging flags keep them out of
// another automatic merge.
constexpr double kAutoMergeSettleSeconds = 0.2;
constexpr double kRefreshFirstWait = 0.5;
constexpr double kRefreshFxSeconds = 1.0;

}  // namespace

// --- creation -----------------------------------------------------------------------------------------

void TowerManager::CreateTower() {
    PlaySound("click");
    SessionState& game = Game();
    const BoardSide& merge = Canvas().merge;
    PositionManager& positions = Scene().positions;
    // Checked before the search, so a player short of energy gets this notice even when the board
    // is full.
    if (game.EnergyAmount() < game.TowerSpawnerCost()) {
        Scene().ui.Notify(app_.localization.Get("Not enough energy"), PopupMode::WithSlideUp);
        return;
    }
    for (int i = 0; i < merge.Count(); ++i) {
        Node* p = merge.positions[static_cast<std::size_t>(i)];
        // A position must pass both tests: no tower stands in it, and the position manager counts
        // it as available.
        if (GameCanvasUIManager::TowerIn(p) || !positions.IsMergePositionAvailable(i)) continue;
        // A tower that cannot be made (no active race, a missing template; logged) costs nothing.
        if (TowerInstantiator(*p, game.TowerSpawnerLevel(), nullptr, false, true, true)) game.ReduceEnergy();
        // One attempt per call: the loop ends at the first free position whether or not a tower
        // could be built.
        break;
    }
    positions.SetTrashActive(false);
}

// Builds the node, fits its components, hangs it under the position and only then sets level and
// scale. It returns null, with the board untouched, when no race is active or the template cannot
// be built.
UITower* TowerManager::TowerInstantiator(Node& position, int mergeLevel, const TowerTemplate* kind,
                                         bool firePosition, bool doScaleAnimation, bool autoMerge) {
    World& world = GetWorld();
    if (!kind) {
        if (ActiveTowerTemplates.empty()) {
            world.log.Error("TowerInstantiator: no race is active");
            return nullptr;
        }
        // The pick is an offset from begin(), so with three active races it has to be 0, 1 or 2.
        int pick = app_.random.Range(0, static_cast<int>(ActiveTowerTemplates.size()));
        kind = (ActiveTowerTemplates.begin() + pick)->second;
    }
    auto node = kind ? templates.Instantiate(app_.layouts, *kind, app_.log) : nullptr;
    if (!node) return nullptr;
    node->raycastTarget = true;
    // Runs before the lookup below, so a TowerGeneral added here is found and no second one is
    // created.
    if (equipTower) equipTower(*node, *kind, Scene());
    auto* general = node->GetComponent<TowerGeneral>();
    if (!general) general = &node->AddComponent<TowerGeneral>(kind->race, kind->type);
    general->BindScene(Scene());
    auto& tower = node->AddComponent<UITower>();
    tower.towerRace = kind->race;
    tower.towerID = kind->towerID;
    node->AddComponent<UITowerDragHandler>(Scene());
    node->SetLocalPosition({0, 0});
    // The position takes ownership and node is empty from here on; later steps go through placed
    // and tower.
    Node& placed = position.AddChild(std::move(node));
    Canvas().BoardChanged.Raise();

    tower.SetMergeLevel(mergeLevel);
    float target = 1;
    if (firePosition) {
        tower.InitializedInFirePosition();
        target = UITower::TowerFireScaleConst;
    }
    if (doScaleAnimation) {
        placed.SetLocalScale(placed.LocalScale() * kAppearScale);
        // The tower may be gone before the tween ends, so the callback holds a TowerRef and tests
        // it instead of keeping the reference.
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
    // The fixed tower keeps its place and gains the level; the dragged one joins it under the same
    // position and is destroyed after the swing. Nothing here checks that the two match:
    // AutoMergeRoutine compares towerID and mergeLevel before it calls.
    World& world = GetWorld();
    // Read before the loop clears doFire, so that the end of the swing can restore it.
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
    Canvas().BoardChanged.Raise();
    fixedNode.raycastTarget = false;
    dragNode.raycastTarget = false;
    PlaySound("merge");

    Vec2 at = fixedNode.WorldPosition();
    // The two swings mirror each other: from x = 2 the dragged tower goes to 2.4 and back, the
    // fixed one to 1.6 and back.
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
            // The level must rise and IsMerging must clear before AutoMerger runs, because its
            // routine compares levels and skips towers still merging. This is how merges chain:
            // two level 2 towers make a level 3, which then looks for another level 3.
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
    if (!Game().AutoMerge()) co_return;
    while (isMerging && !fastMerge) co_await Wait(app_.random.Range(0.1f, 0.2f));
    // Resolved only after the wait, during which the tower may have been merged away.
    UITower* tower = newTower.Get();
    if (!tower) co_return;
    const BoardSide& merge = Canvas().merge;
    // Only a tower standing in a merge position merges by itself (not one held or firing).
    int own = merge.IndexOf(tower->GetNode().Parent());
    if (own < 0) co_return;
    // Keep every path from here to the reset free of co_return; a flag left set would keep the
    // routines without fastMerge waiting for good.
    isMerging = true;
    // Searches from the last position down and merges with the first match only.
    for (int i = merge.Count() - 1; i >= 0; --i) {
        UITower* t = GameCanvasUIManager::TowerIn(merge.positions[static_cast<std::size_t>(i)]);
        if (!t || t == tower || t->towerID != tower->towerID || t->mergeLevel != tower->mergeLevel) continue;
        if (t->IsMerging || tower->IsMerging) continue;
        // The tower at the lower index stays. A new tower at 5 with a match at 2 moves to 2; with
        // a match at 7, that one comes to 5.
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
    long long sum = 0;
    for (const BoardSide* side : Canvas().Sides())
        for (Node* p : side->positions)
            if (UITower* t = GameCanvasUIManager::TowerIn(p)) {
                int m = t->mergeLevel;
                // A tower of level m stands for 2^(m-1) towers of level 1: level 1 counts 1, level
                // 4 counts 8. Level 31 gives 2^30, the last power that fits an int; higher levels
                // count as INT32_MAX and levels below 1 as nothing.
                sum += m >= 1 && m <= 31 ? (1LL << (m - 1)) : (m > 31 ? INT32_MAX : 0);
                if (sum > INT32_MAX) return INT32_MAX;
            }
    return static_cast<int>(sum);
}

// --- refresh on resume ------------------------------------------------------------------------------

void TowerManager::ReplaceTowersWithActiveOnesAndUpgradeMergeLevel() {
    refreshCounter = 0;
    int spawnerLevel = Game().TowerSpawnerLevel();
    for (const BoardSide* side : Canvas().Sides())
        for (Node* p : side->positions) {
            UITower* u = GameCanvasUIManager::TowerIn(p);
            if (!u || !u->itower) continue;
            TowerRace race = u->itower->towerRace();
            const TowerRace* mapped = ReplaceRaceMap.get(race);
            // A tower stays as it is only if its race maps to itself and its own tier is active. A
            // race absent from the map is therefore replaced too.
            bool shouldReplace = !(mapped && *mapped == race && IsTowerActive(race, u->itower->towerType()));
            bool shouldUpgrade = u->mergeLevel < spawnerLevel;
            if (!shouldReplace && !shouldUpgrade) continue;
            // Counts the routines started; each takes one off after its first wait, and the last
            // one resets the replace map.
            ++refreshCounter;
            StartRoutine(RefreshRoutine(p, u->Ref(), shouldReplace, shouldUpgrade));
        }
}

Routine TowerManager::RefreshRoutine(Node* position, TowerRef tower, bool shouldReplace, bool shouldUpgrade) {
    TowerRace race = TowerRace::SingleTarget;
    if (UITower* u = tower.Get(); u && u->itower) race = u->itower->towerRace();
    // Read before the wait: the last routine to pass it rebuilds the map, and an entry leading
    // from an old race to a new one would be lost.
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
    // Merged away or merging meanwhile: the next refresh sees to it. A tower the player moved is
    // not replaced here (its place changed), but it is still raised.
    if (!u || u->IsMerging) co_return;
    if (shouldReplace && u->GetNode().Parent() == position) {
        bool fire = Canvas().IsFirePosition(position);
        // Place and level are taken before Destroy, since the new tower needs both.
        int level = u->itower ? u->itower->mergeLevel : u->mergeLevel;
        u->GetNode().Destroy();
        // When race r has no active tier the kind is null, and TowerInstantiator picks a random
        // active race. The autoMerge argument has no effect in a fire position.
        u = TowerInstantiator(*position, level, GetActiveTower(r), fire, true, true);
        if (!u) co_return;
    }
    if (shouldUpgrade) u->SetMergeLevel(Game().TowerSpawnerLevel());
}

}  // namespace bv
