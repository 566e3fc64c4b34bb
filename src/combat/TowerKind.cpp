/*
 * Gives tower kinds their card's values by upgrade level. The list getters read the scene's attack
 * values under the card's name, OwnEntry picks the entry for the current level, and Hit lands a
 * shot without a projectile.
 */
#include "combat/TowerKind.h"

#include "board/TowerManager.h"
#include "context/AppContext.h"
#include "enemies/Enemy.h"

namespace bv {

namespace {

// Static, because the getters return references that must outlive the call.
const std::vector<float>& NoList() {
    static const std::vector<float> empty;
    return empty;
}

}  // namespace

TowerKind::TowerKind(TowerRace race, TowerType type) : TowerGeneral(race, type) {}

// Null until the tower is bound to a scene; the getters then return the empty list.
const AttackValues* TowerKind::Values() const {
    return IsBound() ? &Scene().towers.attackValues : nullptr;
}

const std::vector<float>& TowerKind::FireIntervalList() const {
    return Values() ? Values()->GetFireInterval(cardName()) : NoList();
}
const std::vector<float>& TowerKind::RangeList() const {
    return Values() ? Values()->GetRange(cardName()) : NoList();
}
const std::vector<float>& TowerKind::SplashRadiusList() const {
    return Values() ? Values()->GetSplashRadius(cardName()) : NoList();
}
const std::vector<float>& TowerKind::StunTimeList() const {
    return Values() ? Values()->GetStunTime(cardName()) : NoList();
}
const std::vector<float>& TowerKind::InitialImpactDamageList() const {
    return Values() ? Values()->GetImpactDamage(cardName()) : NoList();
}

// A level outside the list gives 0: three entries serve levels 0 to 2, and an unbound tower's
// empty list serves none.
float TowerKind::OwnEntry(const std::vector<float>& list) const {
    int level = UpgradeLevel();
    if (level < 0 || static_cast<std::size_t>(level) >= list.size()) return 0;
    return list[static_cast<std::size_t>(level)];
}

void TowerKind::Hit(Enemy* enemy) {
    if (enemy && IsBound()) LandShot(Shot(), *enemy, Scene().app.layouts);
}

}  // namespace bv
