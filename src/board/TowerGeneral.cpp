/*
 * Works out a tower's damage from its race, its card and its merge level. SetMergeLevel stores the
 * level and calls ComputeDamage, which copies the values from the tower manager's arrays. Impact
 * damage is served from that copy, while poison and the fire interval are looked up on each call.
 */
#include "board/TowerGeneral.h"

#include "board/TowerCatalogue.h"
#include "board/TowerManager.h"
#include "context/CardLevels.h"

namespace bv {

TowerGeneral::TowerGeneral(TowerRace race, TowerType type)
    : race_(race), type_(type), card_(GetCardName(race, type)) {}

bool TowerGeneral::HasPoison() const {
    switch (card_) {
        case CardName::PoisonTower1:
        case CardName::PoisonTower2:
        case CardName::PoisonTower3:
        case CardName::PoisonTower4:
        case CardName::FreezTower4:
        case CardName::BreakTower4:
            return true;
        default:
            return false;
    }
}

int TowerGeneral::UpgradeLevel() const {
    return IsBound() ? Scene().cardLevels.GetCardUpgradeLevel(card_) : 1;
}

double TowerGeneral::TotalDamageOverTime() const {
    if (!HasPoison()) return 0;
    auto* towers = IsBound() ? &Scene().towers : nullptr;
    // Falls back on the last computed total while the race has no poison array.
    if (towers && towers->HasDamageOverTimeArray(race_)) return towers->DamageOverTimeAt(race_, mergeLevel);
    return lastDamageOverTime_;
}

float TowerGeneral::FireInterval() const {
    auto* towers = IsBound() ? &Scene().towers : nullptr;
    // Unbound towers report 0, which GetDPS takes as no damage rather than dividing by it.
    return towers ? towers->attackValues.GetFireInterval(card_, UpgradeLevel()) : 0.0f;
}

void TowerGeneral::ComputeDamage() {
    auto* towers = IsBound() ? &Scene().towers : nullptr;
    if (!towers) return;
    // A race without arrays (its active tier just changed) keeps the values computed last.
    if (towers->HasImpactDamageArray(race_)) impactDamage = towers->ImpactDamageAt(race_, mergeLevel);
    if (HasPoison() && towers->HasDamageOverTimeArray(race_))
        lastDamageOverTime_ = towers->DamageOverTimeAt(race_, mergeLevel);
}

void TowerGeneral::SetMergeLevel(int level) {
    // The level must be set first, because ComputeDamage reads it.
    mergeLevel = level;
    ComputeDamage();
}

double TowerGeneral::GetDPS() const {
    float interval = FireInterval();
    // Impact 10 and poison 5 at an interval of 2 seconds give 7.5.
    return interval > 0 ? (ImpactDamage() + TotalDamageOverTime()) / interval : 0.0;
}

}  // namespace bv
