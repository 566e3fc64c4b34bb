/*
 * Checks how a build's constants follow from its market. One way in is BuildConstants::ForMarket
 * with the market given directly; the other is LoadBuildConstants, which takes MARKET_NAME from
 * the settings and reports a bad value to the log. The store and the config file name are derived
 * from the market, so they are checked along with it.
 */
#include <gtest/gtest.h>

#include "persistence/MarketConstants.h"
#include "platform/Log.h"
#include "platform/Settings.h"

namespace bv {
namespace {

TEST(MarketConstantsTest, StoreAndConfigFileFollowTheMarket) {
    struct Case {
        MarketName market;
        StoreEnum store;
        const char* configFile;
    };
    // The first element spells out Case so that the list's type can be deduced; the bare braces
    // after it convert to that type.
    for (Case c : {Case{MarketName::Bazaar, StoreEnum::CafeBazaar, "Quorrel_Bazaar"},
                   {MarketName::Google_ZP, StoreEnum::Direct, "Quorrel_Bazaar"},
                   {MarketName::Test, StoreEnum::Direct, "Quorrel_Bazaar"},
                   {MarketName::Dev, StoreEnum::Direct, "Quorrel_Bazaar"},
                   {MarketName::Myket, StoreEnum::Myket, "Quorrel_Myket"},
                   {MarketName::Google_International, StoreEnum::Direct, "Brimvale_GP"}}) {
        BuildConstants b = BuildConstants::ForMarket(c.market);
        EXPECT_EQ(b.STORE, c.store) << MarketNameName(c.market);
        EXPECT_EQ(b.CONFIG_FILE_NAME, c.configFile) << MarketNameName(c.market);
        // Name and parser have to be inverses, since the settings carry the market as text: Myket
        // must come back as Myket.
        EXPECT_EQ(ParseMarketName(MarketNameName(c.market)), c.market);
    }
}

TEST(MarketConstantsTest, ShippedBuildIsGoogleInternationalByPallorin) {
    Settings settings;
    Log log;
    BuildConstants b = LoadBuildConstants(settings, log);
    EXPECT_EQ(b.VERSON_CODE, 39);
    EXPECT_EQ(b.PACKAGE_NAME, "com.vornhalt.brimvale");
    EXPECT_EQ(b.MARKET_TYPE, "Market");
    EXPECT_EQ(b.PUBLISHER, PublisherEnum::Pallorin);
    EXPECT_EQ(b.MARKET_NAME, MarketName::Google_International);
    EXPECT_EQ(b.STORE, StoreEnum::Direct);
    EXPECT_EQ(b.CONFIG_FILE_NAME, "Brimvale_GP");
    EXPECT_TRUE(log.Lines().empty());
}

TEST(MarketConstantsTest, SettingSwitchesTheMarketAndItsDerivedConstants) {
    Settings settings;
    Log log;
    settings.SetFromText("MARKET_NAME", "Myket");
    BuildConstants b = LoadBuildConstants(settings, log);
    EXPECT_EQ(b.MARKET_NAME, MarketName::Myket);
    EXPECT_EQ(b.STORE, StoreEnum::Myket);
    EXPECT_EQ(b.CONFIG_FILE_NAME, "Quorrel_Myket");
    // The version code stays 39 under another market: it is not one of the constants derived from
    // it.
    EXPECT_EQ(b.VERSON_CODE, 39);

    settings.SetFromText("MARKET_NAME", "Dev");
    EXPECT_EQ(LoadBuildConstants(settings, log).MARKET_NAME, MarketName::Dev);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(MarketConstantsTest, UnknownMarketKeepsTheShippedOneAndLogsAnError) {
    Settings settings;
    Log log;
    // An unknown name, a number and a wrong case are refused alike: Dev is accepted above, dev is
    // not.
    for (const char* wrong : {"Steam", "3", "dev"}) {
        // Cleared on each pass, so the count of one below belongs to this value alone.
        log.Clear();
        settings.SetFromText("MARKET_NAME", wrong);
        BuildConstants b = LoadBuildConstants(settings, log);
        EXPECT_EQ(b.MARKET_NAME, MarketName::Google_International) << wrong;
        EXPECT_EQ(b.CONFIG_FILE_NAME, "Brimvale_GP");
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.Lines()[0].text.find(wrong), std::string::npos);
    }
}

TEST(MarketConstantsTest, EnumNamesForLogsAndAnalytics) {
    EXPECT_STREQ(StoreEnumName(StoreEnum::CafeBazaar), "CafeBazaar");
    EXPECT_STREQ(PublisherEnumName(PublisherEnum::Pallorin), "Pallorin");
    EXPECT_STREQ(MarketNameName(MarketName::Google_ZP), "Google_ZP");
    EXPECT_FALSE(ParseMarketName("").has_value());
}

}  // namespace
}  // namespace bv
