#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Event.h"

namespace bv {

class GameAnalyticsManager;
class MetrixManager;
class PlayerPrefsManager;

enum class Currency { Energy = 0, Coin = 1, Gem = 2 };

// The name analytics and the preference store know a currency by ("Energy", "Coin", "Gem").
const char* CurrencyName(Currency currency);

// What a change is reported to analytics as: the item type and id of a resource event. Changes the
// game does not report (kill rewards, the trash refund, tower creation) pass none.
struct ResourceItem {
    std::string itemType;
    std::string itemId;
};

// The player's three currencies and their one owner. Every change is one call that sets the
// amount, writes the preference store where the game stores it (coins and gems at every change,
// energy only where the caller asks), sends the resource events and raises the change events.
// Amounts never wrap: a change past the 32-bit limits stops at the limit.
class Wallet {
  public:
    Wallet(PlayerPrefsManager& prefs, GameAnalyticsManager& analytics, MetrixManager& metrix);
    Wallet(const Wallet&) = delete;
    Wallet& operator=(const Wallet&) = delete;

    std::int32_t Amount(Currency currency) const;
    std::int32_t Energy() const { return energy_; }
    std::int32_t Coins() const { return coins_; }
    std::int32_t Gems() const { return gems_; }

    // Sets an amount outright (the game's start, the property setters). storeEnergy: also write the
    // energy preference; coins and gems are always written.
    void Set(Currency currency, std::int64_t value, bool storeEnergy = false);
    // Adds to an amount, reporting a Source event for `item`.
    void Grant(Currency currency, std::int64_t amount, const std::optional<ResourceItem>& item = std::nullopt,
               bool storeEnergy = false);
    // Takes from an amount without looking at the balance (the callers that have checked), reporting
    // a Sink event for `item`.
    void Spend(Currency currency, std::int64_t amount, const std::optional<ResourceItem>& item = std::nullopt,
               bool storeEnergy = false);
    // Takes the amount only when the balance covers it; false, and nothing changed or sent, when
    // it does not.
    bool TrySpend(Currency currency, std::int64_t amount,
                  const std::optional<ResourceItem>& item = std::nullopt, bool storeEnergy = false);

    // Sends the resource events of a flow that changes no amount here (the energy a level earned
    // and spent, counted as it went); nothing without an item.
    void Report(bool source, Currency currency, std::int64_t amount, const std::optional<ResourceItem>& item);

    // Raised after every change of that currency (also when the amount stays the same).
    Event<> EnergyAmountChangedEvent;
    Event<> CoinAmountChangedEvent;
    Event<> GemAmountChangedEvent;
    // Raised after every change with the amounts before and after (counting texts need both).
    Event<Currency, std::int32_t, std::int32_t> AmountChanged;

  private:
    std::int32_t& Slot(Currency currency);

    PlayerPrefsManager& prefs_;
    GameAnalyticsManager& analytics_;
    MetrixManager& metrix_;
    std::int32_t energy_ = 0, coins_ = 0, gems_ = 0;
};

// Clamps to the 32-bit signed range.
std::int32_t SaturateToInt32(std::int64_t value);

}  // namespace bv
