#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "persistence/MarketConstants.h"
#include "types/ProductTypes.h"

namespace bv {

struct Product;

enum class SpecialOfferType : int { StarterPack = 0, NewArea = 1, Evental = 2 };
enum class SpecialOfferItemType : int { Gem = 0, Coin = 1, Chest = 2, Energy = 3 };

const char* SpecialOfferTypeName(SpecialOfferType type);

// One time-limited bundle of gems, a chest and energy, sold for money in one area. Stored field by
// field under these names (the store keeps the list as it was written).
struct SpecialOffer {
    // Offers index a fixed table of "popup already shown" flags.
    static constexpr int kMaxOffers = 50;
    static constexpr int kDefaultDuration = 172800;  // 48 hours
    // No offer the game makes runs longer than this; a longer stored duration is damage.
    static constexpr int kLongestDuration = 14 * 86400;
    static constexpr int kMaxItems = 3;

    int ID = 0;
    int AreaNumber = 0;
    std::string Title;
    std::vector<SpecialOfferItemType> Items;
    // The amount of each item; for a chest its kind: 1 Basic, 2 Power, 3 Ultra.
    std::vector<int> ItemsCount;
    std::vector<std::string> ItemsIconsURL;
    bool IsOnlineAsset = false;
    std::string OriginalPrice;
    std::string DiscountedPrice;
    int DiscountPercent = 0;
    int BuyPackageIndex = 0;
    int ActiveDuration = kDefaultDuration;
    int NextOfferInterval = 0;
    bool IsRunning = false;
    // Wall-clock seconds at which the offer ends; 0 before it starts and once it is bought.
    int EndTimestamp = 0;
    bool Started = false;
    bool ShowDiscoundTicket = false;
    bool ShowOldPrice = false;
    SpecialOfferType OfferType = SpecialOfferType::NewArea;

    // Seconds left, never below 0: the offer runs while this is above 0.
    int GetRemainingTime(std::int64_t nowUtcSeconds) const;
    // Started and ended by a purchase (an expired offer keeps its end).
    bool Bought() const { return Started && EndTimestamp == 0; }
    ProductEnum Product() const { return static_cast<ProductEnum>(BuyPackageIndex); }

    nlohmann::ordered_json ToJson() const;
    // The record, or nullopt with the reason when a field is missing, of the wrong type or outside
    // what the game could have written.
    static std::optional<SpecialOffer> FromJson(const nlohmann::json& record, std::string* why);
};

// The offers a new list holds: the starter pack in area 1 and one offer for each later area, each
// priced at its product's market price at the time.
std::vector<SpecialOffer> DefaultSpecialOffers(const std::vector<Product>& products, MarketName market);

}  // namespace bv
