/*
 * Turns the layout document into a list of tower kinds, one for each race and tier that has a
 * usable entry. Load has to run first; Find then searches the list by race and tier, and
 * Instantiate builds a node from the template the kind names.
 */
#include "board/TowerTemplates.h"

#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Node.h"

namespace bv {

std::string TowerTemplates::TemplateName(TowerRace race, TowerType type) {
    return std::string(TowerRaceName(race)) + "_" + TowerTypeName(type);
}

void TowerTemplates::Load(LayoutLibrary& layouts, Log& log) {
    // Clearing ends the life of the pointers Find has handed out, including those in the active
    // templates, so these must be looked up again after a reload. If the document cannot be read,
    // the list stays empty.
    templates_.clear();
    std::string error;
    const nlohmann::json* doc = layouts.Document(kLayout, &error);
    if (!doc) {
        log.Error("TowerTemplates: " + error);
        return;
    }
    auto all = doc->find("templates");
    for (TowerRace race : kAllTowerRaces)
        for (TowerType type : kAllTowerTypes) {
            std::string name = TemplateName(race, type);
            // The end test comes first because the later ones dereference the iterator.
            if (all == doc->end() || !all->contains(name) || !(*all)[name].contains("tower")) {
                log.Error("TowerTemplates: layouts/towers.json has no template " + name);
                continue;
            }
            const nlohmann::json& data = (*all)[name]["tower"];
            TowerTemplate t;
            t.name = name;
            t.race = race;
            t.type = type;
            // Absent fields fall back to these defaults without a log line.
            t.towerID = data.value("towerID", 0);
            t.range = data.value("range", 2.0f);
            t.fire = data.value("fire", std::string("GeneralTowerFire"));
            t.data = data;
            if (data.value("race", std::string()) != TowerRaceName(race) ||
                data.value("tier", std::string()) != TowerTypeName(type))
                log.Warning("TowerTemplates: template " + name + " names another race or tier; the key wins");
            templates_.push_back(std::move(t));
        }
}

const TowerTemplate* TowerTemplates::Find(TowerRace race, TowerType type) const {
    for (const auto& t : templates_)
        if (t.race == race && t.type == type) return &t;
    return nullptr;
}

std::unique_ptr<Node> TowerTemplates::Instantiate(LayoutLibrary& layouts, const TowerTemplate& kind,
                                                  Log& log) const {
    std::string error;
    auto node = layouts.InstantiateTemplate(kLayout, kind.name, &error);
    if (!node) log.Error("TowerTemplates: " + error);
    return node;
}

}  // namespace bv
