#pragma once

namespace bv {

class Node;
class TowerManager;
struct SceneContext;
struct TowerTemplate;

// Fits a new tower node, before it joins the board, with the class of its kind and the firing
// component its template names: "GeneralTowerFire" with its range zone, or "MultishotTowerFire"
// with one muzzle per entry of the template's "muzzles" (position and zone radius).
void EquipTower(Node& tower, const TowerTemplate& kind, SceneContext& scene);

// Hands EquipTower to the scene's tower manager, so every tower it creates can shoot.
void SetUpCombat(TowerManager& towers);

}  // namespace bv
