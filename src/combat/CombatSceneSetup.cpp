/*
 * Turns a tower template into a node that can shoot. SetUpCombat stores EquipTower as the
 * manager's hook; EquipTower then attaches the tower kind and one firing component, filled in from
 * the template's JSON. The firing components look up the kind and read their range in Awake, so
 * all of this has to happen before the node goes live.
 */
#include "combat/CombatSceneSetup.h"

#include <string>

#include "board/TowerManager.h"
#include "board/TowerTemplates.h"
#include "combat/GeneralTowerFire.h"
#include "combat/MultishotTowerFire.h"
#include "combat/Muzzle.h"
#include "combat/TowerKinds.h"
#include "platform/Node.h"

namespace bv {

namespace {

// Each race has its own shot unless the template names one.
std::string ProjectileTemplate(const TowerTemplate& kind) {
    return kind.data.value("projectile", std::string("Projectile_") + TowerRaceName(kind.race));
}

// Anything but an array of exactly two numbers gives a default point, so a muzzle with no usable
// "pos" is still created.
Vec2 ReadPoint(const nlohmann::json& value) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return {};
    return {value[0].get<float>(), value[1].get<float>()};
}

}  // namespace

void EquipTower(Node& tower, const TowerTemplate& kind, SceneContext& scene) {
    AddTowerKind(tower, kind.race, kind.type);
    if (kind.fire == "MultishotTowerFire") {
        auto& fire = tower.AddComponent<MultishotTowerFire>(scene);
        fire.projectile = ProjectileTemplate(kind);
        const nlohmann::json muzzles = kind.data.value("muzzles", nlohmann::json::array());
        for (const auto& m : muzzles) {
            if (!m.is_object()) continue;
            // The name takes the list's size before the muzzle is added, so it matches the index
            // AddMuzzle returns: the first is muzzle0 with muzzleNum 0. Skipped entries leave no
            // gap.
            Node& point = tower.CreateChild("muzzle" + std::to_string(fire.muzzleList.size()));
            point.SetLocalPosition(ReadPoint(m.value("pos", nlohmann::json())));
            auto& muzzle = point.AddComponent<Muzzle>();
            // A muzzle without its own "range" uses the tower's.
            muzzle.range = m.value("range", kind.range);
            muzzle.muzzleNum = fire.AddMuzzle(point);
        }
        return;
    }
    auto& fire = tower.AddComponent<GeneralTowerFire>(scene);
    fire.projectile = ProjectileTemplate(kind);
    fire.range = kind.range;
}

void SetUpCombat(TowerManager& towers) {
    towers.equipTower = EquipTower;
}

}  // namespace bv
