#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"

namespace bv {

class GameCanvasUIManager;
class Node;
class PositionManager;
class SessionState;
class Wallet;

// The creation button's look: dimmed while the energy is short of a tower's price, "Full" while no
// merge position is free (from level 5 on the rules then swap in the trash bin, as ever). It follows
// the wallet's energy, the price and the board's changes, and shows what they add up to once in the
// frame they came in; the button itself, its click and the swap stay the rules'.
class TowerSpawnerButtonView final : public Component {
  public:
    TowerSpawnerButtonView(GameCanvasUIManager& canvas, const PositionManager& positions,
                           SessionState& session, Wallet& wallet);

    void Awake() override;

  private:
    void LateUpdate() override;
    void Show();

    const PositionManager& positions_;
    const SessionState& session_;
    Node* button_;
    Node* shade_ = nullptr;
    Node* fullText_ = nullptr;
    bool dirty_ = true;
    std::vector<Subscription> subscriptions_;
};

}  // namespace bv
