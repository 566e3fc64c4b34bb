#pragma once

namespace bv {

// What the markets sell; the value is the product's index in the product list.
enum class ProductEnum : int {
    Package1 = 0,
    Package2 = 1,
    Package3 = 2,
    Package4 = 3,
    Package5 = 4,
    Package6 = 5,
    StarterPack = 6,
    SpecialOffer2 = 7,
    SpecialOffer3 = 8,
    SpecialOffer4 = 9,
    SpecialOffer5 = 10,
    SpecialOffer6 = 11,
    Package1Discounted = 12,
    Package2Discounted = 13,
    Package3Discounted = 14,
    Package4Discounted = 15,
    Package5Discounted = 16,
    Package6Discounted = 17,
    StarterPack2 = 18,
};
inline constexpr int kProductCount = 19;

enum class ProductType : int { Consumable = 0, NonConsumable = 1 };

// What a watched rewarded ad pays for.
enum class RewardType : int {
    Default = 0,
    AutoMerge = 1,
    Attack2x = 2,
    Energy2x = 3,
    DoubleEnergy = 4,
    BossHealthReduce = 5,
    LevelFail = 6,
    Bundle = 7,
};

}  // namespace bv
