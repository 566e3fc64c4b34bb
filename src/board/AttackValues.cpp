/*
 * Builds, stores and reads the table of damage, timing and radius values for each tower card and
 * upgrade level. Load is the entry point: it takes the table from the store when that parses
 * completely, and otherwise has InitAttackValues compute it from kTable and the growth factors and
 * Save write it back. Load and Save go through ForEachMap, so both use the same key names. The
 * getters look lists up through ListOf and tolerate missing cards and levels outside a list, and
 * GetPower combines three of them into one number.
 */
#include "board/AttackValues.h"

#include <cmath>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/JsonInput.h"
#include "platform/Log.h"
#include "platform/Stores.h"

namespace bv {

namespace {

constexpr const char* kStoreKey = "AllAttackValues";
// Full lists hold kLevels + 1 entries, because index 0 is a placeholder and level 1 sits at index
// 1.
constexpr int kLevels = 20;

// One row of the built-in table; a negative value stands for "this card has no such list".
struct CardConstants {
    CardName card;
    float impact, poison;
    int tier;  // 0..3 picks the growth preference
    float fireInterval, stunTime, splashRadius;
};

constexpr float kNone = -1;

// A damage of 0 still gets a full list of zeros, while kNone gives an empty list.
constexpr CardConstants kTable[] = {
    {CardName::SingleTargetTower1, 30, 0, 0, 0.75f, kNone, kNone},
    {CardName::SingleTargetTower2, 60, 0, 1, 1.0f, kNone, kNone},
    {CardName::SingleTargetTower3, 40, 0, 2, 0.3f, kNone, kNone},
    {CardName::SingleTargetTower4, 400, 0, 3, 0.75f, kNone, kNone},
    {CardName::PoisonTower1, 0, 40, 0, 1.4f, kNone, kNone},
    {CardName::PoisonTower2, 40, 30, 1, 0.75f, kNone, kNone},
    {CardName::PoisonTower3, 20, 80, 2, 1.0f, kNone, kNone},
    {CardName::PoisonTower4, 150, 350, 3, 2.0f, kNone, 0.6f},
    {CardName::FreezTower1, 20, 0, 0, 1.2f, 0.4f, kNone},
    {CardName::FreezTower2, 40, 0, 1, 0.75f, 0.2f, kNone},
    {CardName::FreezTower3, 80, 0, 2, 1.0f, 1.5f, kNone},
    {CardName::FreezTower4, 200, 100, 3, 3.0f, 0.25f, 0.4f},
    {CardName::SplashTower1, 20, 0, 0, 1.0f, kNone, 0.5f},
    {CardName::SplashTower2, 50, 0, 1, 0.75f, kNone, 0.3f},
    {CardName::SplashTower3, 120, 0, 2, 1.7f, 0.2f, 0.3f},
    {CardName::SplashTower4, 800, 0, 3, 7.5f, kNone, 0.6f},
    {CardName::BreakTower1, 80, 0, 0, 1.0f, kNone, kNone},
    {CardName::BreakTower2, 60, 0, 1, 0.75f, kNone, kNone},
    {CardName::BreakTower3, 140, 0, 2, 1.0f, kNone, 0.3f},
    {CardName::BreakTower4, 400, 400, 3, 3.0f, kNone, 0.5f},
};

// Rounds to the nearest whole number, halves to the even neighbour (the default rounding mode).
float RoundHalfEven(float v) {
    return std::nearbyint(v);
}

// Constant(0.75, 10) gives 11 entries: a 0 and then ten times 0.75. A negative value gives an
// empty list, which Clamped later reads as 0.
AttackValues::List Constant(float v, int copies) {
    if (v < 0) return {};
    AttackValues::List l(static_cast<std::size_t>(copies) + 1, v);
    l[0] = 0;
    return l;
}

// The six maps under their stored names; the stun map is stored as "stunTime".
template <class Self, class F>
void ForEachMap(Self& self, F&& f) {
    // These names are the stored format. Load requires each of them, so changing one makes tables
    // saved earlier unreadable and has them rebuilt.
    f("impactDamage", self.impactDamage);
    f("fireInterval", self.fireInterval);
    f("range", self.range);
    f("damageOverTime", self.damageOverTime);
    f("stunTime", self.stunSlowTime);
    f("splashRadius", self.splashRadius);
}

// Throws on the first bad entry instead of skipping it. Load catches that and rebuilds the whole
// table, so a partly read one is never used.
AttackValues::CardMap ReadCardMap(const nlohmann::json& j) {
    if (!j.is_object()) throw std::runtime_error("a card map must be an object");
    AttackValues::CardMap out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        auto card = CardNameFromValue(std::stoi(it.key()));
        if (!card) throw std::runtime_error("unknown card " + it.key());
        // Every value is a damage, an interval, a range or a radius: never below nothing.
        out[*card] = FloatList(it.value(), 0, std::numeric_limits<float>::max());
    }
    return out;
}

}  // namespace

void AttackValues::InitAttackValues(const Growth& growth) {
    impactDamage.clear();
    fireInterval.clear();
    range.clear();
    damageOverTime.clear();
    stunSlowTime.clear();
    splashRadius.clear();
    const float byTier[4] = {growth.common, growth.rare, growth.epic, growth.legendary};
    const float m = growth.uiShowMultiplier;
    for (const auto& row : kTable) {
        const float g = byTier[row.tier];
        float x = row.impact, y = row.poison;
        // Both lists start with the placeholder for index 0, so the first push lands on level 1.
        List impact{0}, poison{0};
        for (int i = 0; i < kLevels; ++i) {
            // Only the stored entry is rounded; x itself grows unrounded, so errors do not build
            // up over the levels. With the default growth, SingleTargetTower1 runs 30, 37.5,
            // 46.875, which is floored to 30, 37, 46, divided by 6.65 and stored as 5, 6, 7.
            impact.push_back(RoundHalfEven(std::floor(x) / m));
            poison.push_back(RoundHalfEven(std::floor(y) / m));
            x = g * x;
            y = g * y;
        }
        impactDamage[row.card] = std::move(impact);
        damageOverTime[row.card] = std::move(poison);
        // The legendary multi-shot card only goes to level 10, and so does its list.
        int fireCopies = row.card == CardName::SingleTargetTower4 ? 10 : kLevels;
        fireInterval[row.card] = Constant(row.fireInterval, fireCopies);
        stunSlowTime[row.card] = Constant(row.stunTime, kLevels);
        splashRadius[row.card] = Constant(row.splashRadius, kLevels);
        // No range is computed, but the card still gets an entry; its empty list reads as 0.
        range[row.card] = {};
    }
}

bool AttackValues::Load(KeyedStore& store, bool firstRun, const Growth& growth, Log& log) {
    bool usable = false;
    if (auto text = store.Get(kStoreKey)) {
        try {
            auto doc = ParseJsonInputOrThrow(*text);
            if (doc.is_object() && !doc.empty()) {
                // Read into a separate object, so an exception half way through leaves the current
                // table untouched.
                AttackValues loaded;
                ForEachMap(loaded, [&doc](const char* key, CardMap& map) { map = ReadCardMap(doc.at(key)); });
                *this = std::move(loaded);
                usable = true;
            }
        } catch (const std::exception& e) {
            log.Error(std::string("LoadTowersState Exception: ") + kStoreKey + ": " + e.what());
        }
    }
    // A first run rebuilds even over a readable table, so that new constants or growth factors
    // take effect.
    if (usable && !firstRun) return false;
    log.Info(std::string("AllAttackValues FirstRun: ") + (firstRun ? "True" : "False"));
    InitAttackValues(growth);
    // Save logs its own failures, so the rebuilt table is in use, and true is returned, even if it
    // could not be written.
    Save(store, log);
    return true;
}

void AttackValues::Save(KeyedStore& store, Log& log) const {
    try {
        nlohmann::ordered_json doc = nlohmann::ordered_json::object();
        ForEachMap(*this, [&doc](const char* key, const CardMap& map) {
            nlohmann::ordered_json cards = nlohmann::ordered_json::object();
            // Cards are keyed by their enum number in decimal, which ReadCardMap turns back.
            // Renumbering CardName would therefore attach stored lists to other cards.
            for (const auto& [card, list] : map) cards[std::to_string(static_cast<int>(card))] = list;
            doc[key] = std::move(cards);
        });
        store.Set(kStoreKey, doc.dump());
    } catch (const std::exception& e) {
        log.Error(std::string("SaveTowersState Exception: ") + e.what());
    }
}

// Looks up without inserting, so reading an unknown card does not change the map. The shared
// static list gives the returned reference something lasting to point to.
const AttackValues::List& AttackValues::ListOf(const CardMap& map, CardName card) {
    static const List empty;
    auto it = map.find(card);
    return it == map.end() ? empty : it->second;
}

// Negative levels read index 0. In a list of 21 entries, level 25 gives entry 20.
float AttackValues::Clamped(const CardMap& map, CardName card, int upgradeLevel) {
    const List& l = ListOf(map, card);
    if (l.empty()) return 0;
    if (upgradeLevel < 0) upgradeLevel = 0;
    std::size_t i = static_cast<std::size_t>(upgradeLevel);
    return i < l.size() ? l[i] : l.back();
}

// Past the end this gives 0 where impact damage keeps its last value, so GetPower then counts
// impact alone.
float AttackValues::GetDamageOverTime(CardName card, int upgradeLevel) const {
    const List& l = ListOf(damageOverTime, card);
    if (upgradeLevel < 0 || static_cast<std::size_t>(upgradeLevel) >= l.size()) return 0;
    return l[static_cast<std::size_t>(upgradeLevel)];
}

int AttackValues::GetPower(CardName card, int upgradeLevel) const {
    float interval = GetFireInterval(card, upgradeLevel);
    // Level 0 of a built table has an interval of 0, as does a card without a list; both stop here
    // before the division.
    if (interval <= 0) return 0;
    float power = (GetImpactDamage(card, upgradeLevel) + GetDamageOverTime(card, upgradeLevel)) / interval;
    // Stored values and growth factors can make a power no int holds; it shows as the largest.
    return SaturateWhole<int>(RoundHalfEven(power));
}

}  // namespace bv
