#pragma once

// The full board the frame benchmarks measure (the simulator's and the window's): a returning
// player at an area-1 level with every position open, 15 towers in the merge positions, 12 towers
// of four races firing from the fire positions and about 60 enemies of the level on the road.

#include <string>
#include <utility>
#include <vector>

#include "platform/Component.h"

namespace bv {

struct SceneContext;

struct BusyBoard {
    // Waves of 21 green enemies of 1650 health. Towers of merge level 8 kill one every few seconds
    // and wear the others down, so the road stays full; from merge level 10 on they clear the
    // road's first stretches.
    static constexpr int kLevel = 45;
    static constexpr int kFireMergeLevel = 8;
    static constexpr int kEnemiesOnRoad = 60;

    // The keyed records of such a board (active tiers, lock states of both sides, the towers of
    // both sides), to be stored before the game starts, which then loads them as its own. The
    // races' tiers: single shots, acid puddles, freezing stuns and splash circles.
    static std::vector<std::pair<std::string, std::string>> Records();
    // The preferences that go with them: the level, the level before it passed, the first lesson
    // over (it would hold the waves) and every enemy kind met (a kind's introduction pauses play
    // until its popup is closed).
    static std::vector<std::pair<std::string, int>> Prefs();
};

// Keeps the road full: an enemy about to reach the road's end is taken off (so the level is never
// lost and the board never reset), and while fewer than `enemies` walk, one of the level's kind and
// health is sent in whenever the road's start is clear, so the road fills evenly and enemies killed
// or taken off are replaced. It looks every quarter of a second, in the frame, as the waves' own
// spawning does. Add it once the level's wave has begun, since the wave clears the road first.
class BusyRoad : public Component {
  public:
    explicit BusyRoad(SceneContext& scene, int enemies = BusyBoard::kEnemiesOnRoad)
        : scene_(scene), enemies_(enemies) {}
    int Sent() const { return sent_; }
    int TakenOff() const { return takenOff_; }

    void Start() override;

  private:
    Routine Keep();
    void Feed();

    SceneContext& scene_;
    int enemies_;
    int nextId_ = 1000;  // after the wave's own, so the wave's enemies stay the towers' first choice
    int sent_ = 0, takenOff_ = 0;
};

}  // namespace bv
