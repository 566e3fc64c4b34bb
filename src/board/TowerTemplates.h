#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "types/TowerTypes.h"

namespace bv {

class LayoutLibrary;
class Log;
class Node;

// One tower kind as the layout describes it (layouts/towers.json, its "templates"): the node to
// build and the kind's data under "tower": race, tier, towerID, the range zone's radius, the firing
// component ("GeneralTowerFire" or "MultishotTowerFire") and whatever else the combat side reads
// (muzzles).
struct TowerTemplate {
    std::string name;  // the template's key, "Poison_Tower3"
    TowerRace race = TowerRace::SingleTarget;
    TowerType type = TowerType::Tower1;
    int towerID = 0;
    float range = 2.0f;
    std::string fire = "GeneralTowerFire";
    nlohmann::json data;  // the whole "tower" object
};

class TowerTemplates {
  public:
    static constexpr const char* kLayout = "towers";
    static std::string TemplateName(TowerRace race, TowerType type);

    // Reads the twenty templates; a kind that is missing or wrong is logged and left out.
    void Load(LayoutLibrary& layouts, Log& log);
    const TowerTemplate* Find(TowerRace race, TowerType type) const;
    const std::vector<TowerTemplate>& All() const { return templates_; }
    // A new, detached node of the kind; null (and a log line) when the layout cannot build it.
    std::unique_ptr<Node> Instantiate(LayoutLibrary& layouts, const TowerTemplate& kind, Log& log) const;

  private:
    std::vector<TowerTemplate> templates_;
};

}  // namespace bv
