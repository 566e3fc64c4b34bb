/*
 * Builds the fixed table of cards and finds entries by rarity, path or name. The constructor turns
 * each name in Filings into a definition in all_, then indexes those by rarity through pointers.
 * The one instance is created on first use and is const, so the references it hands out stay good
 * until static destruction.
 */
#include "cards/CardCatalogue.h"

#include <map>
#include <stdexcept>

#include "board/TowerCatalogue.h"

namespace bv {

const char* ChestTypeText(ChestType type) {
    switch (type) {
        case ChestType::Free:
            return "Free";
        case ChestType::Boss:
            return "Boss";
        case ChestType::Basic:
            return "Basic";
        case ChestType::Power:
            return "Power";
        case ChestType::Ultra:
            return "Ultra";
    }
    return "Free";
}

std::optional<ChestType> ChestTypeFromValue(int value) {
    // Ultra has to stay the highest value, as it is the upper bound: 4 is accepted, while 5 and -1
    // give no type.
    if (value < 0 || value > static_cast<int>(ChestType::Ultra)) return std::nullopt;
    return static_cast<ChestType>(value);
}

const char* RarityText(Rarity rarity) {
    switch (rarity) {
        case Rarity::Common:
            return "Common";
        case Rarity::Rare:
            return "Rare";
        case Rarity::Epic:
            return "Epic";
        case Rarity::Legendary:
            return "Legendary";
    }
    return "Common";
}

namespace {

constexpr const char* kFolder = "Cards";

struct Filing {
    Rarity rarity;
    std::vector<CardName> names;
};

// The order counts: Of returns the first match, so Coin resolves to its Rare filing and not the
// Epic one.
const std::vector<Filing>& Filings() {
    using C = CardName;
    static const std::vector<Filing> filings{
        {Rarity::Common,
         {C::Energy, C::Gem5, C::TowerSpawner, C::TowerSpot, C::SingleTargetTower1, C::PoisonTower1,
          C::FreezTower1, C::SplashTower1, C::BreakTower1}},
        {Rarity::Rare,
         {C::Coin, C::Gem20, C::SingleTargetTower2, C::PoisonTower2, C::FreezTower2, C::SplashTower2,
          C::BreakTower2}},
        {Rarity::Epic,
         {C::Coin, C::Gem50, C::SingleTargetTower3, C::PoisonTower3, C::FreezTower3, C::SplashTower3,
          C::BreakTower3}},
        {Rarity::Legendary,
         {C::SingleTargetTower4, C::PoisonTower4, C::FreezTower4, C::SplashTower4, C::BreakTower4}},
    };
    return filings;
}

}  // namespace

CardCatalogue::CardCatalogue() {
    for (const auto& filing : Filings())
        for (CardName name : filing.names) {
            // The path includes the rarity, which keeps the two filings of Coin apart for ByPath
            // and for comparison.
            CardDefinition d{
                name,
                GetCardTypeOf(name),
                filing.rarity,
                GetTowerRace(name),
                GetTowerType(name),
                std::string(kFolder) + "/" + RarityText(filing.rarity) + "/" + CardNameText(name),
                CardNameText(name),
                std::string(CardNameText(name)) + " Description"};
            all_.push_back(std::move(d));
        }
    // A separate pass, because all_ may reallocate while it grows and pointers taken in the first
    // loop would dangle.
    for (const auto& d : all_) byRarity_[static_cast<int>(d.cardRarity)].push_back(&d);
}

const CardCatalogue& CardCatalogue::Instance() {
    static const CardCatalogue catalogue;
    return catalogue;
}

const std::vector<const CardDefinition*>& CardCatalogue::OfRarity(Rarity rarity) const {
    // The rarity's value is the index, so it must lie between 0 and 3.
    return byRarity_[static_cast<int>(rarity)];
}

const CardDefinition* CardCatalogue::ByPath(const std::string& path) const {
    for (const auto& d : all_)
        if (d.path == path) return &d;
    // An unknown path gives null, whereas Get and Of throw, treating a card that is not filed as a
    // programming error.
    return nullptr;
}

const CardDefinition& CardCatalogue::Get(Rarity rarity, CardName name) const {
    for (const auto* d : OfRarity(rarity))
        if (d->cardName == name) return *d;
    throw std::logic_error(std::string("no card ") + CardNameText(name) + " filed as " + RarityText(rarity));
}

const CardDefinition& CardCatalogue::Of(CardName name) const {
    for (const auto& d : all_)
        if (d.cardName == name) return d;
    throw std::logic_error(std::string("no card ") + CardNameText(name));
}

}  // namespace bv
