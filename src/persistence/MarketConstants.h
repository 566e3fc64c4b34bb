#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bv {

class Log;
class Settings;

// The market a build is made for. The values are stored and reported, so they never change.
enum class MarketName { Bazaar = 0, Google_ZP = 1, Test = 2, Dev = 3, Myket = 4, Google_International = 5 };

// The store named in the publisher's revenue report.
enum class StoreEnum { CafeBazaar = 0, Myket = 1, Direct = 2 };

enum class PublisherEnum { None = 0, Vesk = 1, Pallorin = 2 };

// Member names as text, for logs and analytics. An out-of-range value gives "".
const char* MarketNameName(MarketName market);
const char* StoreEnumName(StoreEnum store);
const char* PublisherEnumName(PublisherEnum publisher);
std::optional<MarketName> ParseMarketName(std::string_view name);
std::optional<PublisherEnum> ParsePublisherName(std::string_view name);

// What is fixed when a build is made. STORE and CONFIG_FILE_NAME follow from MARKET_NAME.
struct BuildConstants {
    int VERSON_CODE = 39;
    std::string PACKAGE_NAME = "com.vornhalt.brimvale";
    std::string MARKET_TYPE = "Market";
    PublisherEnum PUBLISHER = PublisherEnum::Pallorin;
    MarketName MARKET_NAME = MarketName::Google_International;
    StoreEnum STORE = StoreEnum::Direct;
    std::string CONFIG_FILE_NAME = "Brimvale_GP";

    // The shipped constants, made for another market.
    static BuildConstants ForMarket(MarketName market);
};

StoreEnum StoreForMarket(MarketName market);
std::string ConfigFileNameForMarket(MarketName market);

// The shipped constants with the market switched by the setting "MARKET_NAME" (the member name, such
// as "Test" or "Dev") and the publisher by "PUBLISHER" ("Vesk", "Pallorin", "None"), which is how
// test and development builds are made from the same code. A name that is not a market or a
// publisher is logged as an error and the shipped one stays.
BuildConstants LoadBuildConstants(const Settings& settings, Log& log);

}  // namespace bv
