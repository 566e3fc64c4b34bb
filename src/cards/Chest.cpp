/*
 * Draws the contents of chests and hands them out while drawing. A chest is filled with fixed
 * entries through AddFixed, with random ones through ExtractCards, or with both; ExtractCards
 * rolls a rarity, picks a card from that pool, and rolls again when the pick is refused. An
 * accepted card goes into chestCards and its reward is credited in the same step, so building a
 * chest twice pays twice. OrderByRarity must run last, since it fills orderdCards, the list that
 * gets stored.
 */
#include "cards/Chest.h"

#include <algorithm>
#include <string>

#include "cards/CardManager.h"
#include "context/SessionState.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "services/GameAnalyticsManager.h"

namespace bv {

namespace {

// The weights are in ten-thousandths; the four of each row add up to 10000.
struct ChestRow {
    int cards;
    float common, rare, epic, legendary;
};

ChestRow RowOf(ChestType type) {
    switch (type) {
        case ChestType::Free:
            return {3, 9900, 100, 0, 0};
        case ChestType::Boss:
            return {5, 9400, 350, 50, 0};
        case ChestType::Basic:
            return {15, 8500, 1250, 225, 25};
        case ChestType::Power:
            return {28, 7500, 2200, 250, 50};
        case ChestType::Ultra:
            return {45, 8000, 1300, 625, 75};
    }
    // A value outside the enum gets the Free row.
    return {3, 9900, 100, 0, 0};
}

// The rarity is part of the key because Coin comes as a Rare and as an Epic card, with different
// coin ranges.
const CardDefinition& Card(Rarity rarity, CardName name) {
    return CardCatalogue::Instance().Get(rarity, name);
}

}  // namespace

Chest::Chest(ChestServices services) : s_(services) {}

Chest::Chest(ChestServices services, ChestType type, int number) : s_(services) {
    ChestRow row = RowOf(type);
    chestType = type;
    // Zero means the table's count, so a Basic chest holds 15. Nothing is drawn yet: the caller
    // passes cardNumber on to ExtractCards.
    cardNumber = number == 0 ? row.cards : number;
    commonProbebility = row.common;
    rareProbebility = row.rare;
    epicProbebility = row.epic;
    legendaryProbebility = row.legendary;
}

int Chest::RollCardNumDice() {
    switch (chestType) {
        case ChestType::Free:
            return 1;
        case ChestType::Boss:
            return s_.random.Range(1, 3);
        default:
            // Range leaves out its upper bound, so this is 1 to 3 plus 0 to 2: between 1 and 5
            // copies, with 3 the likeliest.
            return s_.random.Range(1, 4) + s_.random.Range(0, 3);
    }
}

Rarity Chest::RollCardDice() {
    auto r = static_cast<float>(s_.random.Range(0, 10000));
    // The weights stack from the rarest up: in a Basic chest a roll below 25 is Legendary, below
    // 250 Epic, below 1500 Rare. Common takes whatever is left, and its own weight is not read.
    if (r < legendaryProbebility) return Rarity::Legendary;
    if (r < legendaryProbebility + epicProbebility) return Rarity::Epic;
    if (r < legendaryProbebility + epicProbebility + rareProbebility) return Rarity::Rare;
    return Rarity::Common;
}

void Chest::Add(const CardDefinition& card, int amount) {
    // Entries are matched by address, so the card must be the catalogue's own object; a copy would
    // start a second entry.
    auto it = std::find_if(chestCards.begin(), chestCards.end(),
                           [&](const auto& entry) { return entry.first == &card; });
    if (it == chestCards.end())
        chestCards.emplace_back(&card, amount);
    else
        it->second += amount;
}

// The amount counts cards, so gems and energy are multiplied here: 3 Gem20 cards pay 60 gems. For
// Coin the amount is already in coins.
void Chest::Grant(const CardDefinition& card, int amount, const std::string& itemId) {
    SessionState& game = s_.session;
    switch (card.cardName) {
        case CardName::Energy:
            game.AddEnergy(game.EnergyCardAmount() * amount, "Chest", itemId);
            break;
        case CardName::Coin:
            game.AddCoin(amount, "Chest", itemId);
            break;
        case CardName::Gem5:
            game.AddGem(amount * 5, "Chest", itemId);
            break;
        case CardName::Gem20:
            game.AddGem(amount * 20, "Chest", itemId);
            break;
        case CardName::Gem50:
            game.AddGem(amount * 50, "Chest", itemId);
            break;
        default:
            s_.cards.AddCard(card.cardName, amount);
            break;
    }
}

// Unlike in Grant nothing is multiplied, so grant must already be in currency units: two Gem5
// cards are passed as amount 2 and grant 10.
void Chest::AddFixed(const CardDefinition& card, int amount, int grant, const std::string& itemId) {
    Add(card, amount);
    switch (card.cardName) {
        case CardName::Energy:
            s_.session.AddEnergy(grant, "Chest", itemId);
            break;
        case CardName::Coin:
            s_.session.AddCoin(grant, "Chest", itemId);
            break;
        case CardName::Gem5:
        case CardName::Gem20:
        case CardName::Gem50:
            s_.session.AddGem(grant, "Chest", itemId);
            break;
        default:
            s_.cards.AddCard(card.cardName, grant);
            break;
    }
}

void Chest::ExtractCards(int totalCardsNum) {
    int remaining = totalCardsNum;
    bool firstDrawDone = false, legendaryGiven = false;
    int guaranteedRare = 0, guaranteedEpic = 0;
    const std::string itemId = ChestTypeText(chestType);
    for (int pass = 0; remaining > 0; ++pass) {
        if (pass >= kMaxPasses) break;
        ++diceNum;
        int copies = RollCardNumDice();
        Rarity rarity;
        int* guarantee = nullptr;
        int guaranteedCopies = 0;
        // Once the opening coin is out, Power and Ultra force their minimum rarity until its count
        // is met. Ultra starts with Range(1, 3), so 1 or 2 Epic copies; after 1, the next forced
        // pass can only give 1.
        if (chestType == ChestType::Power && firstDrawDone && guaranteedRare < PowerChestMinimumRare) {
            copies = s_.random.Range(1, PowerChestMinimumRare - guaranteedRare + 1);
            guaranteedRare += copies;
            guarantee = &guaranteedRare;
            guaranteedCopies = copies;
            rarity = Rarity::Rare;
        } else if (chestType == ChestType::Ultra && firstDrawDone && guaranteedEpic < UltraChestMinimumEpic) {
            copies = s_.random.Range(1, UltraChestMinimumEpic - guaranteedEpic + 1);
            guaranteedEpic += copies;
            guarantee = &guaranteedEpic;
            guaranteedCopies = copies;
            rarity = Rarity::Epic;
        } else {
            rarity = RollCardDice();
        }
        const auto& pool = CardCatalogue::Instance().OfRarity(rarity);
        // The pool must not be empty, and the index stays inside it because Range leaves out its
        // upper bound.
        const CardDefinition* card =
            pool[static_cast<std::size_t>(s_.random.Range(0, static_cast<int>(pool.size())))];
        // The first card of a Power or Ultra chest is Coin, whatever was rolled. It counts as one
        // copy, so a Power chest of 28 has 27 left after it.
        if (!firstDrawDone && chestType == ChestType::Power) {
            card = &Card(Rarity::Rare, CardName::Coin);
            copies = 1;
        } else if (!firstDrawDone && chestType == ChestType::Ultra) {
            card = &Card(Rarity::Epic, CardName::Coin);
            copies = 1;
        }
        // The coin above may have replaced the pick, so the checks and the coin range below need
        // the card's own rarity, not the rolled one.
        rarity = card->cardRarity;
        const bool isGem = card->cardType == CardType::Gem;
        const bool shopChest =
            chestType == ChestType::Basic || chestType == ChestType::Power || chestType == ChestType::Ultra;
        // A refused pick leaves remaining alone and the loop rolls again. This turns down Coin
        // after the first draw, a second Legendary, gems in shop chests, and inactive cards.
        if ((card->cardName == CardName::Coin && firstDrawDone) ||
            (rarity == Rarity::Legendary && legendaryGiven) || (isGem && shopChest) ||
            !s_.cards.State(card->cardName).isActive) {
            // These copies were counted towards the minimum before the check; taking them back
            // makes the next pass force the rarity again.
            if (guarantee) *guarantee -= guaranteedCopies;
            continue;
        }
        if (rarity == Rarity::Legendary) legendaryGiven = true;
        if (card->isTowerCard() || card->cardName == CardName::TowerSpot) {
            // A card whose held copies already cover all that is still needed to reach the top
            // level is passed over, and another is drawn.
            if (s_.cards.State(card->cardName).gainedCards >=
                s_.cards.GetRemainingRequiredCardsToMax(card->cardName)) {
                firstDrawDone = true;
                continue;
            }
        }
        // The last draw is cut to what is left: with 2 remaining and 5 copies rolled, 2 are given.
        int amount = std::min(remaining, copies);
        if (card->cardName == CardName::Coin)
            amount = rarity == Rarity::Epic ? s_.random.Range(EpicMinCoin, EpicMaxCoin)
                                            : s_.random.Range(RareMinCoin, RareMaxCoin);
        Add(*card, amount);
        // Subtracts copies and not amount, because for Coin the amount is a sum of money and would
        // use up the whole chest at once.
        remaining = std::max(0, remaining - copies);
        Grant(*card, amount, itemId);
        firstDrawDone = true;
    }
    OrderByRarity();
    const std::string now = std::to_string(s_.clock.NowUtcSeconds());
    // Fixed entries are in this list too and are reported with the drawn ones. The shared
    // timestamp ties the events of one chest together.
    for (const auto& [card, amount] : orderdCards)
        s_.gameAnalytics.NewDesignEvent(
            itemId + ":" + now + ":" + CardNameText(card->cardName) + ":" + RarityText(card->cardRarity),
            amount);
}

void Chest::OrderByRarity() {
    orderdCards = chestCards;
    // Compares the enum's numbers, so Rarity has to be declared from Common up to Legendary.
    std::stable_sort(orderdCards.begin(), orderdCards.end(), [](const auto& a, const auto& b) {
        return static_cast<int>(a.first->cardRarity) < static_cast<int>(b.first->cardRarity);
    });
}

Chest Chest::BossChest1(ChestServices s) {
    Chest c(s);
    c.AddFixed(Card(Rarity::Common, CardName::Energy), 1, s.session.EnergyCardAmount(), "BossChest1");
    c.AddFixed(Card(Rarity::Common, CardName::SingleTargetTower1), 2, 2, "BossChest1");
    c.AddFixed(Card(Rarity::Common, CardName::PoisonTower1), 1, 1, "BossChest1");
    int coins = s.random.Range(800, 1100);
    c.AddFixed(Card(Rarity::Rare, CardName::Coin), coins, coins, "BossChest1");
    // ExtractCards is not called for this chest, so the ordering is done here; orderdCards would
    // otherwise stay empty.
    c.OrderByRarity();
    return c;
}

Chest Chest::BossChest2(ChestServices s) {
    Chest c(s);
    c.AddFixed(Card(Rarity::Common, CardName::TowerSpawner), 1, 1, "BossChest2");
    c.AddFixed(Card(Rarity::Common, CardName::FreezTower1), 1, 1, "BossChest2");
    int coins = s.random.Range(800, 1200);
    c.AddFixed(Card(Rarity::Rare, CardName::Coin), coins, coins, "BossChest2");
    c.ExtractCards(5);
    return c;
}

Chest Chest::BossChest3(ChestServices s) {
    Chest c(s);
    c.AddFixed(Card(Rarity::Epic, CardName::FreezTower3), 1, 1, "BossChest3");
    c.AddFixed(Card(Rarity::Common, CardName::Gem5), 2, 10, "Free");
    int coins = s.random.Range(200, 250);
    c.AddFixed(Card(Rarity::Rare, CardName::Coin), coins, coins, "BossChest3");
    c.ExtractCards(5);
    return c;
}

Chest Chest::BossChest4(ChestServices s) {
    Chest c(s);
    c.AddFixed(Card(Rarity::Common, CardName::Gem5), 2, 10, "Free");
    c.ExtractCards(5);
    return c;
}

Chest Chest::BossChest(ChestServices s) {
    Chest c(s);
    int coins = s.random.Range(200, 250);
    c.AddFixed(Card(Rarity::Rare, CardName::Coin), coins, coins, "BossChest");
    c.ExtractCards(5);
    return c;
}

Chest Chest::FreeChest(ChestServices s) {
    Chest c(s);
    int coins = s.random.Range(150, 200);
    c.AddFixed(Card(Rarity::Rare, CardName::Coin), coins, coins, "FreeChest");
    c.ExtractCards(2);
    return c;
}

Chest Chest::Area6StartChest(ChestServices s) {
    // This has to come before the draw, because ExtractCards refuses inactive cards and these four
    // could otherwise not turn up among the eight.
    s.cards.ActivateCard(
        {CardName::BreakTower1, CardName::BreakTower2, CardName::BreakTower3, CardName::BreakTower4});
    Chest c(s);
    c.AddFixed(Card(Rarity::Common, CardName::BreakTower1), 1, 1, "Area6StartChest");
    c.ExtractCards(8);
    return c;
}

Chest Chest::DevChest(ChestServices s) {
    Chest c(s);
    for (const auto& d : CardCatalogue::Instance().All())
        if (d.isTowerCard() && d.towerType && *d.towerType != TowerType::Tower1)
            c.AddFixed(d, 10000, 10000, "Free");
    // 2000 cards of 50 gems make the 100000 granted.
    c.AddFixed(Card(Rarity::Epic, CardName::Gem50), 2000, 100000, "Free");
    c.OrderByRarity();
    return c;
}

Chest Chest::ForBossLevel(ChestServices s, int levelNumber) {
    if (levelNumber < 10) return BossChest1(s);
    if (levelNumber < 14) return BossChest2(s);
    if (levelNumber < 18) return BossChest3(s);
    if (levelNumber < 26) return BossChest4(s);
    return BossChest(s);
}

}  // namespace bv
