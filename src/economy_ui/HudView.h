#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "economy_ui/PickupType.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Geometry.h"
#include "platform/Routine.h"

namespace bv {

class Localization;
class Node;
class SessionState;
class Wallet;
enum class Currency;
struct LevelStrip;

// The heads-up display of the game screen: the currency texts, the area and level texts, the tower
// cost and creator level, the level strip, the card-upgrade hint and the main buttons. It finds its
// nodes once, when it is made, and from then on follows the wallet's and the session's change
// events; the rules never write these nodes themselves. A node the layout lacks is left out.
//
// The coin and gem amounts of the top bar and the shop (`hudCoinText`, `shopCoinText`, ...) count up
// to a rise of more than 50; the cards screen's (`cardsCoinText`, `cardsGemText`) and the energy show
// the new amount at once.
class HudView : public Component {
  public:
    HudView(Node& scene, SessionState& session, Wallet& wallet, const Localization& localization);

    // Shows a change of an amount from `first` to `last` in `text`: a rise of more than 50 counts up
    // in 20 equal whole steps 0.1 s apart, then shows the exact amount the wallet holds; a smaller
    // rise or a fall shows it at once. A newer change of the same text replaces a count still
    // running.
    void IncrementalTextAdd(std::int64_t first, std::int64_t last, Node& text, PickupType type);
    static constexpr int kCountSteps = 20;
    static constexpr double kCountStepSeconds = 0.1;
    // Rises up to this much show at once.
    static constexpr std::int64_t kCountAbove = 50;

    // The layout's number of level boxes (one per level of a round).
    int LevelBoxCount() const { return static_cast<int>(levelBoxes_.size()); }
    // Where the energy amount stands on screen (kill rewards float up from there); none when the
    // layout has no energy text.
    std::optional<Vec2> EnergyTextPosition() const;

  private:
    void ShowEnergy();
    void ShowAmount(Currency currency, std::int32_t before, std::int32_t after);
    std::string ExactText(PickupType type) const;
    Routine CountUp(std::int64_t first, std::int64_t step, Node* text, PickupType type);
    void ShowArea();
    void ShowLevelStrip(const LevelStrip& strip);
    void ShowUpgradableCards(int count);
    void ShowMainButtons(bool shop, bool cards);

    SessionState& session_;
    Wallet& wallet_;
    const Localization& localization_;
    Node *energyText_, *cardsCoinText_, *shopCoinText_, *cardsGemText_, *shopGemText_;
    Node *hudCoinText_, *hudGemText_;
    Node *areaText_, *lastLevelText_, *towerSpawnerCostText_, *towerCreatorLevelText_;
    Node *cardUpgradeHint_, *cardUpgradeHintText_, *shopViewButton_, *cardsViewButton_;
    Node *levelProgressBar_, *fightBossButton_;
    std::vector<Node*> levelBoxes_, levelBoxTexts_;
    std::vector<Subscription> subscriptions_;
    // The count running in each text that counts.
    struct Counting {
        Node* text;
        RoutineHandle routine;
    };
    std::vector<Counting> counting_;
};

}  // namespace bv
