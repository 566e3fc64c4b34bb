/*
 * One fixed table gives each product its reporting name and its store id, and a linear search over
 * the same table turns a store id back into the product. The returned strings are literals, so
 * callers may keep the pointers and must not free them.
 */
#include "services/ProductIds.h"

namespace bv {

namespace {
struct ProductRow {
    const char* name;
    const char* googlePlayId;
};
// Rows are found by position, so their order has to match the numeric values of ProductEnum: value
// 12 is Package1Discounted with "package1off". A missing row would leave null pointers at the end,
// which the id search would then read as strings.
constexpr ProductRow kProducts[kProductCount] = {
    {"Package1", "package1"},
    {"Package2", "package2"},
    {"Package3", "package3"},
    {"Package4", "package4"},
    {"Package5", "package5"},
    {"Package6", "package6"},
    {"StarterPack", "starterpack"},
    {"SpecialOffer2", "specialoffer2"},
    {"SpecialOffer3", "specialoffer3"},
    {"SpecialOffer4", "specialoffer4"},
    {"SpecialOffer5", "specialoffer5"},
    {"SpecialOffer6", "specialoffer6"},
    {"Package1Discounted", "package1off"},
    {"Package2Discounted", "package2off"},
    {"Package3Discounted", "package3off"},
    {"Package4Discounted", "package4off"},
    {"Package5Discounted", "package5off"},
    {"Package6Discounted", "package6off"},
    {"StarterPack2", "starterpack2"},
};

// Checks the range before indexing, since a cast can put any integer in the enum; -1 or
// kProductCount gives null, which both callers turn into "".
const ProductRow* Row(ProductEnum product) {
    int i = static_cast<int>(product);
    return i >= 0 && i < kProductCount ? &kProducts[i] : nullptr;
}
}  // namespace

const char* ProductEnumName(ProductEnum product) {
    const ProductRow* row = Row(product);
    return row ? row->name : "";
}

const char* GooglePlayProductId(ProductEnum product) {
    const ProductRow* row = Row(product);
    return row ? row->googlePlayId : "";
}

// The match is exact and case-sensitive: "package1off" finds value 12, "Package1" finds nothing.
std::optional<ProductEnum> ProductForGooglePlayId(std::string_view id) {
    for (int i = 0; i < kProductCount; ++i)
        if (id == kProducts[i].googlePlayId) return static_cast<ProductEnum>(i);
    return std::nullopt;
}

// There is no default label, so a compiler can warn when a new RewardType lacks a case; such a
// value falls through to "".
const char* RewardTypeName(RewardType reward) {
    switch (reward) {
        case RewardType::Default: return "Default";
        case RewardType::AutoMerge: return "AutoMerge";
        case RewardType::Attack2x: return "Attack2x";
        case RewardType::Energy2x: return "Energy2x";
        case RewardType::DoubleEnergy: return "DoubleEnergy";
        case RewardType::BossHealthReduce: return "BossHealthReduce";
        case RewardType::LevelFail: return "LevelFail";
        case RewardType::Bundle: return "Bundle";
    }
    return "";
}

}  // namespace bv
