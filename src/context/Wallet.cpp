/*
 * Holds three currency balances and funnels each change through Set, which clamps the amount,
 * stores it and raises the events. Grant and Spend work out the new balance, call Set, then hand
 * the amount to Report; TrySpend puts a balance check in front of Spend. Analytics therefore hears
 * of a change only after the balance and its listeners have been updated.
 */
#include "context/Wallet.h"

#include <limits>

#include "persistence/PlayerPrefsManager.h"
#include "services/GameAnalyticsManager.h"
#include "services/MetrixManager.h"

namespace bv {

const char* CurrencyName(Currency currency) {
    switch (currency) {
        case Currency::Energy:
            return "Energy";
        case Currency::Coin:
            return "Coin";
        case Currency::Gem:
            return "Gem";
    }
    return "";
}

// A balance of 2147483000 with 1000 added gives 2147484000, which is cut to 2147483647 instead of
// wrapping to a negative number.
std::int32_t SaturateToInt32(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < lo ? lo : value > hi ? hi : value);
}

Wallet::Wallet(PlayerPrefsManager& prefs, GameAnalyticsManager& analytics, MetrixManager& metrix)
    : prefs_(prefs), analytics_(analytics), metrix_(metrix) {}

std::int32_t Wallet::Amount(Currency currency) const {
    // The cast only lets a const method reuse Slot; the reference is read and copied out, never
    // written.
    return const_cast<Wallet*>(this)->Slot(currency);
}

std::int32_t& Wallet::Slot(Currency currency) {
    switch (currency) {
        case Currency::Coin:
            return coins_;
        case Currency::Gem:
            return gems_;
        case Currency::Energy:
            break;
    }
    return energy_;
}

void Wallet::Set(Currency currency, std::int64_t value, bool storeEnergy) {
    std::int32_t& slot = Slot(currency);
    // Copied before the write, because slot is a reference and would show the new amount
    // afterwards.
    const std::int32_t before = slot;
    // Written before the events, so a handler that asks for the balance gets the new one.
    slot = SaturateToInt32(value);
    switch (currency) {
        case Currency::Energy:
            if (storeEnergy) prefs_.SetEnergyAmount(slot);
            EnergyAmountChangedEvent.Raise();
            break;
        case Currency::Coin:
            prefs_.SetCoinAmount(slot);
            CoinAmountChangedEvent.Raise();
            break;
        case Currency::Gem:
            prefs_.SetGemAmount(slot);
            GemAmountChangedEvent.Raise();
            break;
    }
    AmountChanged.Raise(currency, before, slot);
}

void Wallet::Report(bool source, Currency currency, std::int64_t amount,
                    const std::optional<ResourceItem>& item) {
    if (!item) return;
    auto flow = source ? GAResourceFlowType::Source : GAResourceFlowType::Sink;
    const double value = static_cast<double>(amount);
    analytics_.NewResourceEvent(flow, CurrencyName(currency), value, item->itemType, item->itemId);
    metrix_.NewResourceEvent(flow, CurrencyName(currency), value, item->itemType, item->itemId);
}

void Wallet::Grant(Currency currency, std::int64_t amount, const std::optional<ResourceItem>& item,
                   bool storeEnergy) {
    // Widening first keeps the sum from overflowing 32 bits before Set can clamp it.
    Set(currency, static_cast<std::int64_t>(Amount(currency)) + amount, storeEnergy);
    Report(true, currency, amount, item);
}

void Wallet::Spend(Currency currency, std::int64_t amount, const std::optional<ResourceItem>& item,
                   bool storeEnergy) {
    Set(currency, static_cast<std::int64_t>(Amount(currency)) - amount, storeEnergy);
    Report(false, currency, amount, item);
}

bool Wallet::TrySpend(Currency currency, std::int64_t amount, const std::optional<ResourceItem>& item,
                      bool storeEnergy) {
    // A negative amount is refused because subtracting it would raise the balance. With 30 in
    // hand, 30 passes and leaves 0, while 31 is refused.
    if (amount < 0 || Amount(currency) < amount) return false;
    Spend(currency, amount, item, storeEnergy);
    return true;
}

}  // namespace bv
