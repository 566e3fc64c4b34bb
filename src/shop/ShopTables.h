#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "types/ProductTypes.h"

namespace bv {

class PlayerPrefsManager;

// The product's name as analytics and the stores know it ("Package3Discounted").
const char* ProductName(ProductEnum product);

// One of the six gem packages sold for money: the full-price product and the one-time cheaper one
// that gives exactly the same gems.
struct GemPackage {
    int number;  // 1 to 6, as the buttons are numbered
    ProductEnum product;
    ProductEnum discounted;
    int gems;
};
extern const std::array<GemPackage, 6> kGemPackages;

// The package a product belongs to, full price or discounted; none for the other products.
const GemPackage* FindGemPackage(ProductEnum product);
bool IsDiscounted(ProductEnum product);

// Whether the cheaper product of package 1 to 6 was already bought, and marking it bought.
bool DiscountedPackageBoughtBefore(const PlayerPrefsManager& prefs, int number);
void MarkDiscountedPackageBought(PlayerPrefsManager& prefs, int number);

// Gems turned into coins, no money involved.
struct GemToCoin {
    int number;  // 1 to 3
    int gems;
    int coins;
    const char* itemId;
};
extern const std::array<GemToCoin, 3> kGemToCoin;

// The free chest comes every four hours after the last one was opened. `lastOpened` 0 means never:
// the first one is there at once. A stored time after `now` (the clock was set back, or the value
// is damaged) or before any time this game could have written cannot be trusted; `FreeChestWait`
// reports it, and the caller starts the four hours again from now, so no chest comes early and none
// waits longer than four hours from the moment the fault is seen.
struct FreeChestWait {
    int remaining = 0;     // seconds until the chest can be opened, 0 to 14400
    bool damaged = false;  // the stored time was in the future or absurd
};
FreeChestWait ComputeFreeChestWait(std::int64_t lastOpened, std::int64_t now);

// Seconds as the countdown shows them: "3:59:58", "0:00:05".
std::string FormatCountdown(int seconds);

}  // namespace bv
