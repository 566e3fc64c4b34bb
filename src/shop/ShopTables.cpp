/*
 * Holds the shop's fixed tables and the small rules around them: product names, the way from a
 * product to its gem package, the first-buy flags, the free chest's wait and its countdown text. A
 * product leads through FindGemPackage to its row, whose number then selects the flag to read or
 * set. Nothing changeable is kept here: the flags live in PlayerPrefsManager, and the current time
 * is passed in by the caller.
 */
#include "shop/ShopTables.h"

#include <algorithm>
#include <cstdio>

#include "persistence/PlayerPrefsManager.h"

namespace bv {

namespace {
using P = PlayerPrefsManager;
// Before this (2015-01-01 UTC) the game did not exist: such a stored opening time is damage.
constexpr std::int64_t kEarliestPlausible = 1420070400;
}  // namespace

const std::array<GemPackage, 6> kGemPackages{{
    {1, ProductEnum::Package1, ProductEnum::Package1Discounted, P::DEFAULT_PACKAGE1_GEM_AMOUNT},
    {2, ProductEnum::Package2, ProductEnum::Package2Discounted, P::DEFAULT_PACKAGE2_GEM_AMOUNT},
    {3, ProductEnum::Package3, ProductEnum::Package3Discounted, P::DEFAULT_PACKAGE3_GEM_AMOUNT},
    {4, ProductEnum::Package4, ProductEnum::Package4Discounted, P::DEFAULT_PACKAGE4_GEM_AMOUNT},
    {5, ProductEnum::Package5, ProductEnum::Package5Discounted, P::DEFAULT_PACKAGE5_GEM_AMOUNT},
    {6, ProductEnum::Package6, ProductEnum::Package6Discounted, P::DEFAULT_PACKAGE6_GEM_AMOUNT},
}};

const std::array<GemToCoin, 3> kGemToCoin{{
    {1, 150, 1000, "Package1"},
    {2, 1300, 10000, "Package2"},
    {3, 6000, 50000, "Package3"},
}};

const char* ProductName(ProductEnum product) {
    // The enum value is the index, so the names must stand in the order of ProductEnum. A name
    // left out at the end still compiles and leaves a null pointer in its place.
    static constexpr std::array<const char*, kProductCount> names{
        "Package1",           "Package2",           "Package3",           "Package4",
        "Package5",           "Package6",           "StarterPack",        "SpecialOffer2",
        "SpecialOffer3",      "SpecialOffer4",      "SpecialOffer5",      "SpecialOffer6",
        "Package1Discounted", "Package2Discounted", "Package3Discounted", "Package4Discounted",
        "Package5Discounted", "Package6Discounted", "StarterPack2"};
    const int i = static_cast<int>(product);
    return i >= 0 && i < kProductCount ? names[static_cast<std::size_t>(i)] : "Unknown";
}

const GemPackage* FindGemPackage(ProductEnum product) {
    // Both product columns are compared and the first match wins, so a product may stand in one
    // row only. The pointer returned is into the constant table and needs no freeing.
    for (const auto& p : kGemPackages)
        if (p.product == product || p.discounted == product) return &p;
    return nullptr;
}

bool IsDiscounted(ProductEnum product) {
    const GemPackage* p = FindGemPackage(product);
    return p && p->discounted == product;
}

bool DiscountedPackageBoughtBefore(const PlayerPrefsManager& prefs, int number) {
    switch (number) {
        case 1:
            return prefs.Package1FirstBuyIsDone();
        case 2:
            return prefs.Package2FirstBuyIsDone();
        case 3:
            return prefs.Package3FirstBuyIsDone();
        case 4:
            return prefs.Package4FirstBuyIsDone();
        case 5:
            return prefs.Package5FirstBuyIsDone();
        case 6:
            return prefs.Package6FirstBuyIsDone();
    }
    // A number outside 1 to 6 reads as not bought; marking such a number changes nothing.
    return false;
}

void MarkDiscountedPackageBought(PlayerPrefsManager& prefs, int number) {
    switch (number) {
        case 1:
            return prefs.SetPackage1FirstBuyIsDone(true);
        case 2:
            return prefs.SetPackage2FirstBuyIsDone(true);
        case 3:
            return prefs.SetPackage3FirstBuyIsDone(true);
        case 4:
            return prefs.SetPackage4FirstBuyIsDone(true);
        case 5:
            return prefs.SetPackage5FirstBuyIsDone(true);
        case 6:
            return prefs.SetPackage6FirstBuyIsDone(true);
    }
}

FreeChestWait ComputeFreeChestWait(std::int64_t lastOpened, std::int64_t now) {
    constexpr std::int64_t timeout = PlayerPrefsManager::FreeChestTimeoutSec;
    // Must come before the plausibility test: 0 is also below kEarliestPlausible and would be
    // reported as damage instead of a chest that is ready.
    if (lastOpened == 0) return {};
    if (lastOpened > now || lastOpened < kEarliestPlausible) return {static_cast<int>(timeout), true};
    // With 14400 seconds of timeout, a chest opened 3600 seconds ago leaves 10800; one opened
    // 20000 seconds ago gives -5600, which is raised to 0.
    return {static_cast<int>(std::clamp<std::int64_t>(lastOpened + timeout - now, 0, timeout)), false};
}

std::string FormatCountdown(int seconds) {
    seconds = std::max(seconds, 0);
    char text[16];
    // The largest int, 2147483647, gives "596523:14:07", 12 characters and the terminator, so 16
    // bytes are enough.
    std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

}  // namespace bv
