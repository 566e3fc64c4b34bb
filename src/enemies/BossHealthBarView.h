#pragma once

#include "enemies/EnemyRef.h"
#include "platform/Component.h"
#include "platform/Event.h"

namespace bv {

class Enemy;
class EnemySpawner;
class Localization;
class Node;

// The boss's health in the HUD, under the top bar, while the boss walks: shown when the spawner
// makes a boss, filled to the boss's health over the health it came with, hidden once the boss has
// gone (killed, through the end of the road, or cleared with its wave). The hits only lower the
// boss's health as ever; the bar reads it once a frame, so the fight's physics step does no work
// for it.
class BossHealthBarView final : public Component {
  public:
    BossHealthBarView(Node& scene, EnemySpawner& spawner, const Localization& localization);

  private:
    void LateUpdate() override;
    void Follow(Enemy& boss);
    void Show(float fill);
    void Hide();

    const Localization& localization_;
    Node* bar_;
    Node* fill_;
    Node* label_;
    EnemyRef boss_;
    bool shown_ = false;
    float shownFill_ = -1;
    int shownPercent_ = -1;
    Subscription appeared_;
};

}  // namespace bv
