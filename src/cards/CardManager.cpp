/*
 * Keeps one record per card plus the price and level tables as integer-keyed JSON maps in a keyed
 * store, and runs the upgrade rule on them. Loading fills the four maps, puts built-in defaults in
 * place of what is absent, and must come before the price queries, since with empty tables nothing
 * has a price. Those queries turn a card into its type and read the type's list by level, so a
 * record's upgradeLevel is what moves the price. DoUpgrade ties it together: it checks copies,
 * spends coins, edits the record and saves, then applies board effects.
 */
#include "cards/CardManager.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "board/PositionManager.h"
#include "board/TowerCatalogue.h"
#include "board/TowerManager.h"
#include "context/AppContext.h"
#include "context/SessionState.h"
#include "context/Wallet.h"
#include "platform/JsonInput.h"
#include "platform/Log.h"
#include "platform/Stores.h"

namespace bv {

namespace {

// These keys name the stored maps and also appear in the load errors. With a changed key the old
// map reads as missing, and defaults are written under the new one.
constexpr const char* kCardsKey = "AllCardsState";
constexpr const char* kCopiesKey = "UpgradeCards";
constexpr const char* kCoinsKey = "UpgradeCoins";
constexpr const char* kMaxKey = "MaxUpgradeLevel";

// The cards a new player owns one copy of.
bool StartsUnlocked(CardName name) {
    switch (name) {
        case CardName::Energy:
        case CardName::Coin:
        case CardName::Gem5:
        case CardName::Gem20:
        case CardName::Gem50:
        case CardName::SingleTargetTower1:
        case CardName::TowerSpawner:
        case CardName::TowerSpot:
            return true;
        default:
            return false;
    }
}

// A missing entry gives nullopt silently, as for a new player; unreadable text or a non-object is
// logged first. Either way the caller's map stays empty, which triggers the defaults.
std::optional<nlohmann::json> ReadStored(const KeyedStore& store, const char* key, Log& log) {
    auto text = store.Get(key);
    if (!text) return std::nullopt;
    JsonInputError why;
    auto doc = ParseJsonInput(*text, &why);
    if (!doc || !doc->is_object()) {
        log.Error(std::string("LoadCardsState Exception: ") + key + " " +
                  NotWhatWasExpected("is not a JSON object", doc.has_value(), why));
        return std::nullopt;
    }
    return doc;
}

// Entries one by one, so one damaged record costs that record and not the whole collection.
template <class V, class Key, class Parse, class Read>
std::map<Key, V> ReadByIntKey(const nlohmann::json& doc, const char* what, Log& log, Parse parseKey,
                              Read read) {
    std::map<Key, V> out;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        try {
            std::size_t used = 0;
            int v = std::stoi(it.key(), &used);
            // stoi stops at the first non-digit, so the length check rejects a key such as "12x",
            // where it used 2 of 3 characters. A key with no number at all throws and is logged
            // below.
            auto key = used == it.key().size() ? parseKey(v) : std::nullopt;
            if (!key) {
                log.Error(std::string("LoadCardsState: ") + what + " entry " + it.key() +
                          " is not known; ignored");
                continue;
            }
            // The right side of the assignment runs first, so a read that throws leaves no default
            // entry behind for this key.
            out[*key] = read(it.value());
        } catch (const std::exception& e) {
            log.Error(std::string("LoadCardsState Exception: ") + what + " entry " + it.key() + ": " +
                      e.what());
        }
    }
    return out;
}

// The enum's number becomes the key text, the form ReadByIntKey parses back. Renumbering an enum
// would therefore attach stored entries to other cards or types.
template <class Map>
nlohmann::json WriteByIntKey(const Map& map) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : map) j[std::to_string(static_cast<int>(k))] = v;
    return j;
}

int LookUp(const UpgradeTable& table, CardName name, int level) {
    CardType type = GetCardTypeOf(name);
    if (type == CardType::Energy || type == CardType::Gem || type == CardType::Coin) return 0;
    auto it = table.find(type);
    if (it == table.end() || it->second.empty()) return 0;
    const auto& list = it->second;
    // Entry level + 1 holds the next step's price: with a list of 4 entries, level 1 reads entry
    // 2, and level 7 gets the last, entry 3. A level below -1 is raised to entry 0.
    long next = static_cast<long>(level) + 1;
    if (next < 0) next = 0;
    return static_cast<std::size_t>(next) < list.size() ? list[static_cast<std::size_t>(next)] : list.back();
}

}  // namespace

const CardState& CardManager::State(CardName name) const {
    // One shared default record answers for absent cards, so a const read adds nothing to the map
    // and to what is saved.
    static const CardState fresh;
    auto it = AllCardsState.find(name);
    return it == AllCardsState.end() ? fresh : it->second;
}

CardState& CardManager::State(CardName name) {
    // Unlike the const overload, this inserts a default record when the card has none, and the
    // next save stores it.
    return AllCardsState[name];
}

void CardManager::LoadCardsState() {
    LoadCardsState(Scene().app.store, Scene().session.FirstRun, Scene().app.log);
}

void CardManager::LoadCardsState(KeyedStore& store, bool firstRun, Log& log) {
    // Emptying all four maps first makes a repeated load start afresh; the checks for empty below
    // rely on it.
    AllCardsState.clear();
    upgradeRequiredCards.clear();
    upgradeRequiredCoins.clear();
    maxUpgradeLevel.clear();
    auto asCard = [](int v) { return CardNameFromValue(v); };
    auto asType = [](int v) { return CardTypeFromValue(v); };
    auto card = [](const nlohmann::json& j) { return j.get<CardState>(); };
    // A price or a count of copies is never below nothing; a level no further than a card goes.
    auto prices = [](const nlohmann::json& j) {
        return WholeList<int>(j, 0, std::numeric_limits<int>::max());
    };
    auto level = [](const nlohmann::json& j) { return JsonWholeIn<int>(j, "level", 0, kMostUpgradeLevel); };
    if (auto doc = ReadStored(store, kCardsKey, log))
        AllCardsState = ReadByIntKey<CardState, CardName>(*doc, kCardsKey, log, asCard, card);
    if (auto doc = ReadStored(store, kCopiesKey, log))
        upgradeRequiredCards =
            ReadByIntKey<std::vector<int>, CardType>(*doc, kCopiesKey, log, asType, prices);
    if (auto doc = ReadStored(store, kCoinsKey, log))
        upgradeRequiredCoins = ReadByIntKey<std::vector<int>, CardType>(*doc, kCoinsKey, log, asType, prices);
    if (auto doc = ReadStored(store, kMaxKey, log))
        maxUpgradeLevel = ReadByIntKey<int, CardType>(*doc, kMaxKey, log, asType, level);

    const std::string flag = firstRun ? "True" : "False";
    if (AllCardsState.empty() || firstRun) {
        // An update keeps every card's progress, adds the new cards and re-activates the default ones.
        for (CardName name : AllCardNames()) {
            // A card without a race is passed as SingleTarget, which is not Break and so leaves it
            // active.
            bool defaultActive =
                IsDefaultActiveCard(name, GetTowerRace(name).value_or(TowerRace::SingleTarget));
            auto it = AllCardsState.find(name);
            if (it != AllCardsState.end()) {
                if (defaultActive) it->second.isActive = true;
                continue;
            }
            // The defaults are locked, no copies and level 1; a starter card gets its one copy
            // together with the unlock.
            CardState s;
            s.isActive = defaultActive;
            if (StartsUnlocked(name)) {
                s.isLocked = false;
                s.gainedCards = 1;
            }
            AllCardsState[name] = s;
        }
        SaveCardsState(store, log);
    }
    // Unlike the card records, the three tables are replaced whole on a first run, so built-in
    // values win over stored ones. Otherwise the stored table stays as long as one entry was
    // readable.
    if (upgradeRequiredCards.empty() || firstRun) {
        log.Info("upgradeRequiredCards FirstRun: " + flag);
        upgradeRequiredCards = BuiltInUpgradeRequiredCards();
        store.Set(kCopiesKey, WriteByIntKey(upgradeRequiredCards).dump());
    }
    if (upgradeRequiredCoins.empty() || firstRun) {
        log.Info("upgradeRequiredCoins FirstRun: " + flag);
        upgradeRequiredCoins = BuiltInUpgradeRequiredCoins();
        store.Set(kCoinsKey, WriteByIntKey(upgradeRequiredCoins).dump());
    }
    if (maxUpgradeLevel.empty() || firstRun) {
        log.Info("maxUpgradeLevel FirstRun: " + flag);
        maxUpgradeLevel = BuiltInMaxUpgradeLevel();
        store.Set(kMaxKey, WriteByIntKey(maxUpgradeLevel).dump());
    }
}

void CardManager::SaveCardsState() {
    SaveCardsState(Scene().app.store, Scene().app.log);
}

void CardManager::SaveCardsState(KeyedStore& store, Log& log) const {
    // A failed save is logged and not passed on, so the caller continues with the records in
    // memory.
    try {
        store.Set(kCardsKey, WriteByIntKey(AllCardsState).dump());
    } catch (const std::exception& e) {
        log.Error(std::string("SaveCardsState Exception: ") + e.what());
    }
}

int CardManager::GetUpgradeRequiredCard(CardName name, int currentUpgradeLevel) const {
    return LookUp(upgradeRequiredCards, name, currentUpgradeLevel);
}

int CardManager::GetUpgradeRequiredCoin(CardName name, int currentUpgradeLevel) const {
    return LookUp(upgradeRequiredCoins, name, currentUpgradeLevel);
}

int CardManager::GetMaxUpgradeLevel(CardType type) const {
    auto it = maxUpgradeLevel.find(type);
    // A type without an entry has maximum 0, so LevelUp marks its card as maxed at once.
    return it == maxUpgradeLevel.end() ? 0 : it->second;
}

int CardManager::GetRemainingRequiredCardsToMax(CardName name) const {
    CardType type = GetCardTypeOf(name);
    if (type == CardType::Energy || type == CardType::Gem || type == CardType::Coin) return 0;
    auto it = upgradeRequiredCards.find(type);
    if (it == upgradeRequiredCards.end()) return 0;
    long sum = 0;
    const auto& list = it->second;
    // Walks the list itself because LookUp repeats the last entry past the end. At level 1 with
    // list {0, 0, 5, 10} the sum is 5 + 10 = 15; copies already held are not taken off.
    for (std::size_t i = static_cast<std::size_t>(std::max(0, GetCardUpgradeLevel(name) + 1));
         i < list.size(); ++i)
        sum += list[i];
    return static_cast<int>(std::min<long>(sum, std::numeric_limits<int>::max()));
}

int CardManager::GetCardTotalUpgradeLevel(CardName name, Rarity rarity) const {
    int level = GetCardUpgradeLevel(name);
    long copies = State(name).gainedCards;
    const int cap = rarity == Rarity::Legendary ? 10 : 20;
    while (level < cap) {
        int need = GetUpgradeRequiredCard(name, level);
        // A price of 0 means there is no upgrade, and without this stop such a card would climb to
        // the cap for free. With 12 copies at level 1 and prices 5 then 10, the loop pays 5,
        // reaches level 2 and stops with 7 left.
        if (need <= 0 || copies < need) break;
        copies -= need;
        ++level;
    }
    // A card already above the cap skips the loop and is reported at the cap.
    return std::min(level, cap);
}

bool CardManager::IsDefaultActiveCard(CardName name, TowerRace towerRace) {
    if (!IsTowerCard(name)) return true;
    return towerRace != TowerRace::Break;
}

void CardManager::ActivateCard(const std::vector<CardName>& names) {
    for (CardName n : names) State(n).isActive = true;
    SaveCardsState();
}

int CardManager::GetUpgradableCardNum() const {
    int count = 0;
    for (const auto& [name, state] : AllCardsState) {
        int required = GetUpgradeRequiredCard(name);
        // Coins play no part here, so a counted card may still be refused by DoUpgrade for lack of
        // them.
        if (required > 0 && state.gainedCards >= required && !state.isMaxUpgrade) ++count;
    }
    return count;
}

int CardManager::GetAllCardsPower() const {
    // Scene() is needed for the tower powers, so without a bound scene the total is 0.
    if (!IsBound()) return 0;
    const TowerManager* towers = &Scene().towers;
    // Summed in 64 bits and clamped at the end, so a large collection shows the int maximum and
    // does not wrap to a negative number.
    std::int64_t sum = 0;
    for (const auto& [name, state] : AllCardsState) {
        auto race = GetTowerRace(name);
        if (!race || *race == TowerRace::Break || state.isLocked) continue;
        sum += towers->GetPower(name);
    }
    return static_cast<int>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

int CardManager::GetPowerX(Rarity rarity) const {
    switch (rarity) {
        case Rarity::Common:
            return commonTowerUpgradePowerMultiply;
        case Rarity::Rare:
            return rareTowerUpgradePowerMultiply;
        case Rarity::Epic:
            return epicTowerUpgradePowerMultiply;
        case Rarity::Legendary:
            return legendaryTowerUpgradePowerMultiply;
    }
    return 0;
}

void CardManager::LevelUp(CardName name) {
    CardState& s = State(name);
    // The level is raised first, so the maximum check, the damage rebuild and the save all come
    // after the new value. With a maximum of 10, going from 9 to 10 sets the flag.
    s.upgradeLevel += 1;
    s.isMaxUpgrade = s.upgradeLevel >= GetMaxUpgradeLevel(GetCardTypeOf(name));
    Scene().towers.InitDamageValues();
    SaveCardsState();
}

bool CardManager::DoUpgrade(CardName name) {
    SessionState& game = Scene().session;
    // Both prices are taken before LevelUp, because afterwards the same calls would give those of
    // the following step.
    int required = GetUpgradeRequiredCard(name);
    int cost = GetUpgradeRequiredCoin(name);
    // Energy, coin and gem cards have no upgrade lists: they need nothing and are never upgraded.
    if (required <= 0 || State(name).gainedCards < required) return false;
    // Paying also reports the sink to both analytics services.
    if (!game.wallet.TrySpend(Currency::Coin, cost, ResourceItem{"CardUpgrade", CardNameText(name)}))
        return false;
    // Copies go before LevelUp because that call ends with the save, so one write stores both
    // changes.
    SubtractCard(name, required);
    LevelUp(name);
    if (name == CardName::TowerSpot) {
        Scene().positions.UnlockNextMergePosition();
        Scene().positions.SetTrashActive(false);
    } else if (name == CardName::TowerSpawner) {
        game.UpgradeBaseFragment();
    }
    return true;
}

}  // namespace bv
