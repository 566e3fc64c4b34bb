/*
 * Converts an offer to and from its stored record and makes the list a new player starts with.
 * FromJson reads the keys ToJson writes and refuses a record that breaks the rules the rest of the
 * offer code relies on, such as paired item lists and an ID within range. An offer's state lies in
 * Started and EndTimestamp together, so the two must agree. DefaultSpecialOffers also supplies the
 * replacements for damaged records.
 */
#include "offers/SpecialOffer.h"

#include <algorithm>
#include <stdexcept>

#include "platform/JsonInput.h"
#include "services/IABManager.h"

namespace bv {

// These names become part of the analytics event sent when an offer starts, so changing one
// changes the event.
const char* SpecialOfferTypeName(SpecialOfferType type) {
    switch (type) {
        case SpecialOfferType::StarterPack:
            return "StarterPack";
        case SpecialOfferType::NewArea:
            return "NewArea";
        case SpecialOfferType::Evental:
            return "Evental";
    }
    return "Unknown";
}

int SpecialOffer::GetRemainingTime(std::int64_t nowUtcSeconds) const {
    // The end is 0 before the start and after a purchase, so the difference turns negative and the
    // offer counts as not running. With an end of 1000 and a present time of 940, 60 seconds are
    // left.
    const std::int64_t left = static_cast<std::int64_t>(EndTimestamp) - nowUtcSeconds;
    return left > 0 ? static_cast<int>(std::min<std::int64_t>(left, INT32_MAX)) : 0;
}

nlohmann::ordered_json SpecialOffer::ToJson() const {
    nlohmann::ordered_json j;
    j["ID"] = ID;
    j["AreaNumber"] = AreaNumber;
    j["Title"] = Title;
    // Enums are stored as their numbers, so renumbering an enumerator would change the meaning of
    // records already saved. The ordered JSON type keeps the fields in the order they are set
    // here.
    auto items = nlohmann::ordered_json::array();
    for (SpecialOfferItemType item : Items) items.push_back(static_cast<int>(item));
    j["Items"] = items;
    j["ItemsCount"] = ItemsCount;
    j["ItemsIconsURL"] = ItemsIconsURL;
    j["IsOnlineAsset"] = IsOnlineAsset;
    j["OriginalPrice"] = OriginalPrice;
    j["DiscountedPrice"] = DiscountedPrice;
    j["DiscountPercent"] = DiscountPercent;
    j["BuyPackageIndex"] = BuyPackageIndex;
    j["ActiveDuration"] = ActiveDuration;
    j["NextOfferInterval"] = NextOfferInterval;
    j["IsRunning"] = IsRunning;
    j["EndTimestamp"] = EndTimestamp;
    j["Started"] = Started;
    j["ShowDiscoundTicket"] = ShowDiscoundTicket;
    j["ShowOldPrice"] = ShowOldPrice;
    j["OfferType"] = static_cast<int>(OfferType);
    return j;
}

namespace {

// A missing key makes at() throw, which FromJson turns into a refusal like any other damage.
bool RequiredBool(const nlohmann::json& r, const char* key) {
    const auto& v = r.at(key);
    if (!v.is_boolean()) throw std::runtime_error(std::string(key) + " is not true or false");
    return v.get<bool>();
}

// A missing key means false, but a value of another type is still refused: absence is accepted,
// damage is not.
bool OptionalBool(const nlohmann::json& r, const char* key) {
    auto it = r.find(key);
    if (it == r.end()) return false;
    if (!it->is_boolean()) throw std::runtime_error(std::string(key) + " is not true or false");
    return it->get<bool>();
}

std::string OptionalText(const nlohmann::json& r, const char* key) {
    auto it = r.find(key);
    if (it == r.end()) return {};
    if (!it->is_string()) throw std::runtime_error(std::string(key) + " is not a text");
    return it->get<std::string>();
}

}  // namespace

// Each check throws, and the single catch below turns that into nullopt with a reason, so a
// half-read offer never leaves this function.
std::optional<SpecialOffer> SpecialOffer::FromJson(const nlohmann::json& r, std::string* why) {
    try {
        if (!r.is_object()) throw std::runtime_error("the record is not an object");
        SpecialOffer o;
        // The upper bound matters beyond this record: the manager uses the ID as an index into its
        // table of shown flags.
        o.ID = RequiredWhole<int>(r, "ID", 0, kMaxOffers - 1);
        o.AreaNumber = RequiredWhole<int>(r, "AreaNumber", 1, 8);
        o.Title = OptionalText(r, "Title");
        // The range 0 to 3 matches the values of SpecialOfferItemType, which makes the cast valid.
        // A new item type needs a wider range here, as a new offer type does for OfferType below.
        for (int item : WholeList<int>(r.at("Items"), 0, 3))
            o.Items.push_back(static_cast<SpecialOfferItemType>(item));
        o.ItemsCount = WholeList<int>(r.at("ItemsCount"), 0, 100000000);
        // Granting pairs the two lists by position, so an item without its amount would have no
        // meaning.
        if (o.Items.size() != o.ItemsCount.size() || o.Items.size() > static_cast<std::size_t>(kMaxItems))
            throw std::runtime_error("Items and ItemsCount do not pair up as up to three items");
        if (auto it = r.find("ItemsIconsURL"); it != r.end()) {
            if (!it->is_array()) throw std::runtime_error("ItemsIconsURL is not a list");
            for (const auto& url : *it) {
                if (!url.is_string()) throw std::runtime_error("ItemsIconsURL holds a non-text");
                o.ItemsIconsURL.push_back(url.get<std::string>());
            }
        }
        o.IsOnlineAsset = OptionalBool(r, "IsOnlineAsset");
        o.OriginalPrice = OptionalText(r, "OriginalPrice");
        o.DiscountedPrice = OptionalText(r, "DiscountedPrice");
        o.DiscountPercent = RecordWhole<int>(r, "DiscountPercent", 0, 0, 100);
        o.BuyPackageIndex = RequiredWhole<int>(r, "BuyPackageIndex", 0, kProductCount - 1);
        o.ActiveDuration = RequiredWhole<int>(r, "ActiveDuration", 1, kLongestDuration);
        o.NextOfferInterval = RecordWhole<int>(r, "NextOfferInterval", 0);
        o.IsRunning = OptionalBool(r, "IsRunning");
        o.EndTimestamp = RequiredWhole<int>(r, "EndTimestamp", 0, INT32_MAX);
        o.Started = RequiredBool(r, "Started");
        o.ShowDiscoundTicket = OptionalBool(r, "ShowDiscoundTicket");
        o.ShowOldPrice = OptionalBool(r, "ShowOldPrice");
        o.OfferType = static_cast<SpecialOfferType>(RequiredWhole<int>(r, "OfferType", 0, 2));
        // The remaining time is worked out from the end alone, so an offer with an end but no
        // start would count as running.
        if (!o.Started && o.EndTimestamp != 0) throw std::runtime_error("an offer not started has an end");
        return o;
    } catch (const std::exception& e) {
        // The caller may pass null when it has no use for the reason.
        if (why) *why = e.what();
        return std::nullopt;
    }
}

// The offers come back not started, with the default run of 48 hours and no end.
// CheckForSpecialOffer sets the end when the player reaches the offer's area.
std::vector<SpecialOffer> DefaultSpecialOffers(const std::vector<Product>& products, MarketName market) {
    struct Row {
        int id;
        SpecialOfferType type;
        int area, gems, chest, energy;
        ProductEnum product;
        const char* originalPrice;
        int discount;
    };
    // Only the starter pack's crossed price depends on the market; the area offers carry "0" and
    // no discount.
    const bool test = market == MarketName::Test;
    const Row rows[] = {
        {1, SpecialOfferType::StarterPack, 1, 360, 2, 2000, ProductEnum::StarterPack2, test ? "$10" : "16850",
         50},
        {2, SpecialOfferType::NewArea, 2, 2500, 2, 5000, ProductEnum::SpecialOffer4, "0", 0},
        {3, SpecialOfferType::NewArea, 3, 6500, 3, 12000, ProductEnum::SpecialOffer5, "0", 0},
        {4, SpecialOfferType::NewArea, 4, 2500, 2, 15000, ProductEnum::SpecialOffer4, "0", 0},
        {5, SpecialOfferType::NewArea, 5, 15000, 3, 30000, ProductEnum::SpecialOffer6, "0", 0},
        {6, SpecialOfferType::NewArea, 6, 6500, 3, 100000, ProductEnum::SpecialOffer5, "0", 0},
        {7, SpecialOfferType::NewArea, 7, 2500, 2, 100000, ProductEnum::SpecialOffer4, "0", 0},
        {8, SpecialOfferType::NewArea, 8, 6500, 3, 100000, ProductEnum::SpecialOffer5, "0", 0},
    };
    std::vector<SpecialOffer> list;
    for (const Row& row : rows) {
        SpecialOffer o;
        o.ID = row.id;
        o.OfferType = row.type;
        o.AreaNumber = row.area;
        o.Items = {SpecialOfferItemType::Gem, SpecialOfferItemType::Chest, SpecialOfferItemType::Energy};
        // The amounts follow the order of Items above. The middle one is the chest's kind, not a
        // number of chests: {360, 2, 2000} is 360 gems, one Power chest and 2000 energy.
        o.ItemsCount = {row.gems, row.chest, row.energy};
        o.BuyPackageIndex = static_cast<int>(row.product);
        o.OriginalPrice = row.originalPrice;
        o.DiscountPercent = row.discount;
        // The enum's value is the position in the product list, so that list must keep the enum's
        // order.
        const auto index = static_cast<std::size_t>(row.product);
        // A market that lists fewer products leaves the price blank rather than borrowing another's.
        o.DiscountedPrice = index < products.size() ? products[index].price : "";
        list.push_back(std::move(o));
    }
    return list;
}

}  // namespace bv
