#pragma once

// What a measured scene holds, counted from the scene itself, and whether a measurement was as
// busy as its benchmark says: the frame benchmarks count their full board with it while they run.

#include <string>
#include <utility>
#include <vector>

namespace bv {

struct SceneContext;

struct SceneCount {
    int liveEnemies = 0;
    int firingTowers = 0;   // towers in open fire positions, free to fire
    int mergeTowers = 0;    // towers in open merge positions
    int projectiles = 0;    // shots in flight
    int traps = 0;          // active traps on the road: puddles, splash circles
    int floatingTexts = 0;  // damage numbers, rewards and notices
    int nodes = 0;          // the scene tree
    int shots = 0;          // shots fired since the count before (see ShotCount)
    int level = 0;
    bool levelEnded = false;
};

// How a counter finds the shots fired since it last counted.
enum class ShotCount {
    // The projectiles in flight that were launched since then: counted after every frame, every
    // shot, since none lands in the frame it is fired in.
    NewProjectiles,
    // The "Attack" triggers of the fire towers' animators (one a shot), which the counter then
    // empties as a front-end does when it draws: every shot however seldom it counts, where no
    // front-end empties them first.
    AttackTriggers,
};

class SceneCounter {
  public:
    explicit SceneCounter(ShotCount shots) : shots_(shots) {}
    SceneCount Count(SceneContext& scene);

  private:
    ShotCount shots_;
    double last_ = -1;
};

// The counts of one measurement, and the claims of a full board checked against them.
class Busyness {
  public:
    // What a full board holds at every count: at least 50 enemies walking, 12 towers firing, 15 in
    // the merge positions, a shot or a trap in flight, always the same level, never ended; and
    // over the measurement, shots fired and traps seen. A level that ends clears the road, so the
    // enemies counted at least every second show a loss even where the level stays the same.
    static constexpr int kMinEnemies = 50;
    static constexpr int kMinFiringTowers = 12;
    static constexpr int kMinMergeTowers = 15;

    void Add(const SceneCount& count);
    // Empty when the counts met every claim; otherwise what fell short.
    std::string Shortfall() const;
    // The averages by name (and the fewest enemies and towers seen, and the shots fired per game
    // second) for the benchmark's counters and summary.
    std::vector<std::pair<std::string, double>> Figures(double gameSeconds) const;
    int Level() const { return firstLevel_; }

  private:
    int counts_ = 0;
    int firstLevel_ = 0;
    bool levelChanged_ = false, levelEnded_ = false;
    int minEnemies_ = 0, minFiring_ = 0, minMerge_ = 0, minInFlight_ = 0;
    bool sawTrap_ = false;
    double enemies_ = 0, projectiles_ = 0, traps_ = 0, texts_ = 0, nodes_ = 0, shots_ = 0;
};

}  // namespace bv
