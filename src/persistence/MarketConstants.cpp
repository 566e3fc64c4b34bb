/*
 * Translates markets, stores and publishers to and from their names and derives the constants of a
 * build from its market. LoadBuildConstants starts from the defaults, lets the market setting
 * replace the whole set through ForMarket, and then applies the publisher setting on top.
 */
#include "persistence/MarketConstants.h"

#include <array>
#include <utility>

#include "platform/Log.h"
#include "platform/Settings.h"

namespace bv {

namespace {

// Read in both directions, by MarketNameName and ParseMarketName. A market added to the enum needs
// a row here and a larger array size, or it prints as "" and its name is refused.
constexpr std::array<std::pair<MarketName, const char*>, 6> kMarketNames{{
    {MarketName::Bazaar, "Bazaar"},
    {MarketName::Google_ZP, "Google_ZP"},
    {MarketName::Test, "Test"},
    {MarketName::Dev, "Dev"},
    {MarketName::Myket, "Myket"},
    {MarketName::Google_International, "Google_International"},
}};

}  // namespace

const char* MarketNameName(MarketName market) {
    for (const auto& [value, name] : kMarketNames)
        if (value == market) return name;
    return "";
}

const char* StoreEnumName(StoreEnum store) {
    switch (store) {
        case StoreEnum::CafeBazaar:
            return "CafeBazaar";
        case StoreEnum::Myket:
            return "Myket";
        case StoreEnum::Direct:
            return "Direct";
    }
    // Reached only when a number outside the enum was cast to it.
    return "";
}

const char* PublisherEnumName(PublisherEnum publisher) {
    switch (publisher) {
        case PublisherEnum::None:
            return "None";
        case PublisherEnum::Vesk:
            return "Vesk";
        case PublisherEnum::Pallorin:
            return "Pallorin";
    }
    return "";
}

std::optional<PublisherEnum> ParsePublisherName(std::string_view name) {
    // Compares against PublisherEnumName, so the spelling is kept in one place, but a new
    // publisher must join this list too. The match is exact: "vesk" is refused.
    for (PublisherEnum p : {PublisherEnum::None, PublisherEnum::Vesk, PublisherEnum::Pallorin})
        if (name == PublisherEnumName(p)) return p;
    return std::nullopt;
}

std::optional<MarketName> ParseMarketName(std::string_view name) {
    for (const auto& [value, text] : kMarketNames)
        if (name == text) return value;
    return std::nullopt;
}

StoreEnum StoreForMarket(MarketName market) {
    switch (market) {
        case MarketName::Bazaar:
            return StoreEnum::CafeBazaar;
        case MarketName::Myket:
            return StoreEnum::Myket;
        // Google_ZP, Test, Dev and Google_International all end here.
        default:
            return StoreEnum::Direct;
    }
}

std::string ConfigFileNameForMarket(MarketName market) {
    switch (market) {
        case MarketName::Google_International:
            return "Brimvale_GP";
        case MarketName::Myket:
            return "Quorrel_Myket";
        // Bazaar shares this file with Google_ZP, Test and Dev, so a Test build has the store
        // Direct but the Bazaar configuration.
        default:
            return "Quorrel_Bazaar";
    }
}

BuildConstants BuildConstants::ForMarket(MarketName market) {
    // Members not set below, the publisher among them, keep their defaults.
    BuildConstants constants;
    constants.MARKET_NAME = market;
    constants.STORE = StoreForMarket(market);
    constants.CONFIG_FILE_NAME = ConfigFileNameForMarket(market);
    return constants;
}

BuildConstants LoadBuildConstants(const Settings& settings, Log& log) {
    BuildConstants constants;
    // The market must come before the publisher: ForMarket returns a fresh set with the default
    // publisher, which would undo an earlier PUBLISHER setting. An absent setting changes nothing
    // and logs nothing.
    if (settings.Has("MARKET_NAME")) {
        std::string wanted = settings.GetString("MARKET_NAME");
        if (std::optional<MarketName> market = ParseMarketName(wanted))
            constants = BuildConstants::ForMarket(*market);
        else
            log.Error("Unknown MARKET_NAME setting \"" + wanted + "\", the build stays on " +
                      MarketNameName(constants.MARKET_NAME));
    }
    if (settings.Has("PUBLISHER")) {
        std::string wanted = settings.GetString("PUBLISHER");
        if (std::optional<PublisherEnum> publisher = ParsePublisherName(wanted))
            constants.PUBLISHER = *publisher;
        else
            log.Error("Unknown PUBLISHER setting \"" + wanted + "\", the build stays on " +
                      PublisherEnumName(constants.PUBLISHER));
    }
    return constants;
}

}  // namespace bv
