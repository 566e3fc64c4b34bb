/*
 * Ties the board's towers to their saved state, their active tiers and their damage. Loading
 * brings in the tiers and attack values, from which InitDamageValues builds the merge-level arrays
 * that the towers read. Changing an active tier plays a sound, then renews the templates and those
 * arrays. Tower positions are saved and loaded for the merge and fire sides with the same helpers.
 */
#include "board/TowerManager.h"

#include "board/BoardSave.h"
#include "board/GameCanvasUIManager.h"
#include "board/PositionManager.h"
#include "board/TowerCatalogue.h"
#include "board/TowerGeneral.h"
#include "context/AppContext.h"
#include "context/CardLevels.h"
#include "context/SessionState.h"
#include "platform/Audio.h"
#include "platform/Node.h"

namespace bv {

namespace {

// The board's sounds play on the audio manager's middle source.
constexpr const char* kMiddleChannel = "midAudioSource";

}  // namespace

// --- life ------------------------------------------------------------------------------------------

void TowerManager::Awake() {
    templates.Load(app_.layouts, app_.log);
}

GameCanvasUIManager& TowerManager::Canvas() const {
    return Scene().canvas;
}
SessionState& TowerManager::Game() const {
    return Scene().session;
}

void TowerManager::PlaySound(const char* clip) {
    app_.audioOutput.Play(kMiddleChannel, clip, false);
}

// The order matters: the damage arrays need the loaded tiers and attack values, the saved towers
// are created from the templates, and the trash switch comes last because it checks whether the
// merge positions are full.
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
    // The bv:: prefix is needed, as the plain name would find this member and call it again
    // without end.
    return bv::GetCardName(race, type);
}
std::optional<TowerRace> TowerManager::GetTowerRace(CardName card) {
    return bv::GetTowerRace(card);
}

void TowerManager::ChangeActiveTower(TowerRace race, TowerType towerType) {
    tiers_.Activate(race, towerType);
    PlaySound("activateTower");
    InitTowerTemplates();
    InitDamageValues();
}

void TowerManager::ChangeActiveTower(TowerRace oldRace, TowerRace newRace, TowerType newTowerType) {
    tiers_.Replace(oldRace, newRace, newTowerType);
    PlaySound("activateTower");
    // Runs after the tiers have changed, because the damage arrays are built from the active
    // cards.
    InitTowerTemplates();
    InitDamageValues();
    Scene().cardLevels.RaiseActiveCardChanged();
    // Has to follow InitDamageValues, so that towers with the new card pick up the rebuilt arrays.
    ComputeTowerDamage(GetCardName(newRace, newTowerType));
}

void TowerManager::SaveTowersState() {
    tiers_.Save(app_.store);
}

void TowerManager::LoadTowersState() {
    bool firstRun = Game().FirstRun;
    tiers_.Load(app_.store, firstRun, app_.log);
    // The growth rates come from the player's profile, and the same first-run flag goes to both
    // loads.
    attackValues.Load(app_.store, firstRun, ProfileDamageGrowth(app_.prefs), app_.log);
}

// --- attack values ----------------------------------------------------------------------------------

void TowerManager::InitAttackValues() {
    // Leaves the merge-level arrays alone; they follow these values only once InitDamageValues has
    // run.
    attackValues.InitAttackValues(ProfileDamageGrowth(app_.prefs));
}

void TowerManager::InitDamageValues() {
    damages_.Build(attackValues, tiers_, Scene().cardLevels, app_.log);
}

int TowerManager::GetPower(CardName card) const {
    return GetPower(card, Scene().cardLevels.GetCardUpgradeLevel(card));
}

void TowerManager::ComputeTowerDamage(CardName card) {
    // Visits both sides, so towers waiting on merge positions are updated as well as those that
    // fire.
    for (const BoardSide* side : Canvas().Sides())
        for (Node* p : side->positions)
            if (UITower* t = GameCanvasUIManager::TowerIn(p))
                if (t->itower && t->itower->cardName() == card) t->itower->ComputeDamage();
}

double TowerManager::GetPowerOfTowersInFirePosition() const {
    double sum = 0;
    for (Node* p : Canvas().fireArea) {
        UITower* t = GameCanvasUIManager::TowerIn(p);
        if (!t || !t->itower) continue;
        double interval = t->itower->FireInterval();
        // Adds damage per second: impact 30 and poison 15 at an interval of 1.5 add 30. A tower
        // with an interval of 0 is left out, which avoids the division.
        if (interval > 0) sum += (t->itower->ImpactDamage() + t->itower->TotalDamageOverTime()) / interval;
    }
    return sum;
}

// --- saving -----------------------------------------------------------------------------------------

void TowerManager::SaveTowersPosition() {
    GameCanvasUIManager& canvas = Canvas();
    // Both snapshots are taken before either is written, and they stay in the fields as the last
    // saved layout.
    lastTowerMergePositionsDic = TowersOn(canvas.merge);
    lastTowerFirePositionsDic = TowersOn(canvas.fire);
    SaveSide(app_.store, canvas.merge, lastTowerMergePositionsDic);
    SaveSide(app_.store, canvas.fire, lastTowerFirePositionsDic);
}

void TowerManager::LoadTowersPosition() {
    for (const BoardSide* side : Canvas().Sides()) {
        // Copied into the callback so that each restored tower is created for the side it was
        // saved on.
        bool fire = side->IsFire();
        // A race that is no longer active has no template: a random active race takes its place.
        LoadSide(app_.store, *side, app_.log, [this, fire](Node& position, TowerRace race, int mergeLevel) {
            TowerInstantiator(position, mergeLevel, GetActiveTower(race), fire, false, fire);
        });
    }
}

}  // namespace bv
