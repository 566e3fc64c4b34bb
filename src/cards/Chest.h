#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cards/CardCatalogue.h"

namespace bv {

class CardManager;
class Clock;
class GameAnalyticsManager;
class Random;
class SessionState;

// What a chest's draw touches: the dice, the card records, the currencies and the analytics.
struct ChestServices {
    Random& random;
    CardManager& cards;
    SessionState& session;
    GameAnalyticsManager& gameAnalytics;
    const Clock& clock;
};

using ChestContents = std::vector<std::pair<const CardDefinition*, int>>;

// The drawing of one chest's contents. Everything drawn is granted the moment it is drawn (copies
// onto the card records, coins, gems and energy into the wallet); the chest manager then stores the
// contents as the pending chest and presents them.
class Chest {
  public:
    static constexpr int PowerChestMinimumRare = 1;
    static constexpr int UltraChestMinimumEpic = 2;
    static constexpr int RareMinCoin = 900, RareMaxCoin = 1300;
    static constexpr int EpicMinCoin = 1000, EpicMaxCoin = 2000;
    // A draw that can never end (every card refused, as with a save that made every card inactive)
    // gives up after this many passes instead of hanging the game.
    static constexpr int kMaxPasses = 100000;

    // A hand-made chest: type Free with all weights 0, so every random draw is one Common copy.
    explicit Chest(ChestServices services);
    // A shop chest: the table's card number (when cardNumber is 0) and weights.
    Chest(ChestServices services, ChestType type, int cardNumber = 0);

    ChestType chestType = ChestType::Free;
    float commonProbebility = 0, rareProbebility = 0, epicProbebility = 0, legendaryProbebility = 0;
    int cardNumber = 0;
    ChestContents chestCards;
    ChestContents orderdCards;
    int diceNum = 0;

    void ExtractCards(int totalCardsNum);
    int RollCardNumDice();
    Rarity RollCardDice();

    // A fixed entry of a hand-made chest: shown with `amount`, granted at once (`grant` is what
    // the wallet receives for coins, gems and energy; copies for the other cards).
    void AddFixed(const CardDefinition& card, int amount, int grant, const std::string& itemId);
    // chestCards ordered by rarity, Common first, ties in the order they were drawn.
    void OrderByRarity();

    // The hand-made chests of the level loop and the developer button.
    static Chest BossChest1(ChestServices s);
    static Chest BossChest2(ChestServices s);
    static Chest BossChest3(ChestServices s);
    static Chest BossChest4(ChestServices s);
    static Chest BossChest(ChestServices s);
    static Chest FreeChest(ChestServices s);
    static Chest Area6StartChest(ChestServices s);
    static Chest DevChest(ChestServices s);
    // The boss chest of a level: below 10 the first, below 14 the second, below 18 the third, below
    // 26 the fourth, from 26 on the plain boss chest.
    static Chest ForBossLevel(ChestServices s, int levelNumber);

  private:
    void Add(const CardDefinition& card, int amount);
    void Grant(const CardDefinition& card, int amount, const std::string& itemId);
    ChestServices s_;
};

}  // namespace bv
