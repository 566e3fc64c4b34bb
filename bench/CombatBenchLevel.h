#pragma once

// A game on in-memory stores at an area-1 level, with twelve real towers of four races in the
// fire positions, all of them open: the load the combat step benchmarks measure.

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "BenchServices.h"
#include "board/GameCanvasUIManager.h"
#include "board/PositionManager.h"
#include "board/TowerManager.h"
#include "board/UITower.h"
#include "context/AppContext.h"
#include "context/SceneContext.h"
#include "platform/World.h"
#include "session/GameApp.h"
#include "session/GameManager.h"

namespace bv::bench {

struct CombatBenchLevel : BenchServices {
    std::unique_ptr<GameApp> app;
    std::vector<UITower*> towers;

    // The races the board plays with, three towers of each: single shots, acid puddles, freezing
    // stuns and splash circles.
    static constexpr std::pair<TowerRace, TowerType> kKinds[] = {{TowerRace::SingleTarget, TowerType::Tower1},
                                                                 {TowerRace::Poison, TowerType::Tower3},
                                                                 {TowerRace::Freeze, TowerType::Tower1},
                                                                 {TowerRace::Splash, TowerType::Tower1}};

    CombatBenchLevel(int level, int mergeLevel) {
        storage.prefs.SetInt("CL", level);
        storage.prefs.SetInt("LPlevel", level - 1);
        app = std::make_unique<GameApp>(Services());
        std::string error;
        if (!app->BootIntoArea(&error)) throw std::runtime_error(error);
        auto* manager = &app->Scene()->towers;
        auto* canvas = &app->Scene()->canvas;
        if (canvas->fireArea.size() < 12) throw std::runtime_error("no board");
        for (auto [race, type] : kKinds) manager->ChangeActiveTower(race, type);
        std::vector<int> all(12);
        for (int i = 0; i < 12; ++i) all[static_cast<std::size_t>(i)] = i;
        app->Scene()->positions.ChangeFireState(all, PositionState{false, true});
        for (std::size_t i = 0; i < 12; ++i) {
            auto [race, type] = kKinds[i % 4];
            UITower* t = manager->TowerInstantiator(*canvas->fireArea[i], mergeLevel,
                                                    manager->templates.Find(race, type), true, false, false);
            if (!t) throw std::runtime_error("no tower");
            towers.push_back(t);
        }
    }

    void Frame(Ticks dt) {
        clock.AdvanceTicks(dt);
        app->Frame(dt);
    }
    World& GetWorld() { return app->GetWorld(); }
    GameManager& Game() { return *app->Game(); }
};

}  // namespace bv::bench
