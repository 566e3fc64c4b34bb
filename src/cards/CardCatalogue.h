#pragma once

#include <optional>
#include <string>
#include <vector>

#include "types/CardTypes.h"
#include "types/TowerTypes.h"

namespace bv {

enum class ChestType : int { Free = 0, Boss = 1, Basic = 2, Power = 3, Ultra = 4 };
const char* ChestTypeText(ChestType type);
std::optional<ChestType> ChestTypeFromValue(int value);
const char* RarityText(Rarity rarity);

// One card as the chests deal it: what it is and the rarity it is filed under. A card can be filed
// under two rarities (the coin card is Rare and Epic, with different amounts), so a dealt card is
// known by its path, "Cards/<rarity>/<name>", which is also how a pending chest is stored.
struct CardDefinition {
    CardName cardName;
    CardType cardType;
    Rarity cardRarity;
    std::optional<TowerRace> towerRace;
    std::optional<TowerType> towerType;
    std::string path;
    // The localisation terms of the card's name and description.
    std::string nameTerm;
    std::string descriptionTerm;

    bool isTowerCard() const { return IsTowerCardType(cardType); }
    bool operator==(const CardDefinition& o) const { return path == o.path; }
};

// Every definition, filed by rarity. Besides the ones the chests name, Splash tier 1 and the tower
// spot are filed as Common (so the boss chests' common draws can reach them) and the 20-gem card as
// Rare.
class CardCatalogue {
  public:
    static const CardCatalogue& Instance();

    const std::vector<const CardDefinition*>& OfRarity(Rarity rarity) const;
    const CardDefinition* ByPath(const std::string& path) const;
    // The definition under the given rarity.
    const CardDefinition& Get(Rarity rarity, CardName name) const;
    // The definition the card list and the replace-race screen show for a card: its first filing.
    const CardDefinition& Of(CardName name) const;
    const std::vector<CardDefinition>& All() const { return all_; }

  private:
    CardCatalogue();
    std::vector<CardDefinition> all_;
    std::vector<const CardDefinition*> byRarity_[4];
};

}  // namespace bv
