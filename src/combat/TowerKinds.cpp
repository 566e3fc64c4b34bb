/*
 * Picks the concrete tower class for a race and a tier and adds it to the node as a component. The
 * race chooses a row of four classes and AddTier chooses within the row, so Freeze with Tower3
 * gives SlowTower.
 */
#include "combat/TowerKinds.h"

#include "combat/kinds/AcidTower.h"
#include "combat/kinds/BarrageTower.h"
#include "combat/kinds/BlastTower.h"
#include "combat/kinds/BreakTower.h"
#include "combat/kinds/BubbleTower.h"
#include "combat/kinds/FractureTower.h"
#include "combat/kinds/FreezeTower.h"
#include "combat/kinds/FrostTower.h"
#include "combat/kinds/IcycleTower.h"
#include "combat/kinds/InfectTower.h"
#include "combat/kinds/MortarTower.h"
#include "combat/kinds/MultiShotTower.h"
#include "combat/kinds/ObliterateTower.h"
#include "combat/kinds/PoisonTower.h"
#include "combat/kinds/PowerTower.h"
#include "combat/kinds/SingleShotTower.h"
#include "combat/kinds/SlowTower.h"
#include "combat/kinds/SpitterTower.h"
#include "combat/kinds/SplashTower.h"
#include "combat/kinds/StunTower.h"
#include "platform/Node.h"

namespace bv {

namespace {

// The template arguments stand in tier order. Each class fixes its own race and tier in its
// constructor, so a swapped pair would compile yet build a tower that reports another tier than
// the one asked for.
template <class T1, class T2, class T3, class T4>
TowerKind& AddTier(Node& tower, TowerType type) {
    switch (type) {
        case TowerType::Tower1:
            return tower.AddComponent<T1>();
        case TowerType::Tower2:
            return tower.AddComponent<T2>();
        case TowerType::Tower3:
            return tower.AddComponent<T3>();
        case TowerType::Tower4:
            break;
    }
    // Tower4 leaves the switch to land here, so every path returns a component, even for a value
    // outside the enum.
    return tower.AddComponent<T4>();
}

}  // namespace

TowerKind& AddTowerKind(Node& tower, TowerRace race, TowerType type) {
    switch (race) {
        case TowerRace::SingleTarget:
            return AddTier<SingleShotTower, PowerTower, BarrageTower, MultiShotTower>(tower, type);
        case TowerRace::Poison:
            return AddTier<PoisonTower, SpitterTower, AcidTower, InfectTower>(tower, type);
        case TowerRace::Freeze:
            return AddTier<FreezeTower, IcycleTower, SlowTower, FrostTower>(tower, type);
        case TowerRace::Splash:
            return AddTier<SplashTower, BubbleTower, StunTower, MortarTower>(tower, type);
        case TowerRace::Break:
            // Break shares the return below in the same way.
            break;
    }
    return AddTier<BreakTower, BlastTower, FractureTower, ObliterateTower>(tower, type);
}

}  // namespace bv
