#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Geometry.h"

namespace bv {

class Localization;
class Node;
class SessionState;
class Wallet;
struct LevelStrip;

// The heads-up display of the game screen: the currency texts, the area and level texts, the tower
// cost and creator level, the level strip, the card-upgrade hint and the main buttons. It finds its
// nodes once, when it is made, and from then on follows the wallet's and the session's change
// events; the rules never write these nodes themselves. A node the layout lacks is left out.
class HudView : public Component {
  public:
    HudView(Node& scene, SessionState& session, Wallet& wallet, const Localization& localization);

    // The layout's number of level boxes (one per level of a round).
    int LevelBoxCount() const { return static_cast<int>(levelBoxes_.size()); }
    // Where the energy amount stands on screen (kill rewards float up from there); none when the
    // layout has no energy text.
    std::optional<Vec2> EnergyTextPosition() const;

  private:
    void ShowEnergy();
    void ShowCoins();
    void ShowGems();
    void ShowArea();
    void ShowLevelStrip(const LevelStrip& strip);
    void ShowUpgradableCards(int count);
    void ShowMainButtons(bool shop, bool cards);

    SessionState& session_;
    Wallet& wallet_;
    const Localization& localization_;
    Node *energyText_, *cardsCoinText_, *shopCoinText_, *cardsGemText_, *shopGemText_;
    Node *areaText_, *lastLevelText_, *towerSpawnerCostText_, *towerCreatorLevelText_;
    Node *cardUpgradeHint_, *cardUpgradeHintText_, *shopViewButton_, *cardsViewButton_;
    Node *levelProgressBar_, *fightBossButton_;
    std::vector<Node*> levelBoxes_, levelBoxTexts_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace bv
