// Scripts come from players' editors and from other programs: a line ending in \r or an absurd
// amount of time must give an answer, not a driver that never returns.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/Driver.h"
#include "app/DriverCommand.h"
#include "backend/ScratchFolder.h"
#include "platform/JsonInput.h"
#include "platform/Stores.h"
#include "support/DeepJson.h"

namespace bv {
namespace {

using Tokens = std::vector<std::string>;

// A maxTokens of 0 splits the line fully and strips quotes, so the quoted tap argument comes out
// as a b. With 4, the fourth token is the rest of the line as it stands: the JSON keeps its quotes
// and inner space and loses just the trailing \r.
TEST(DriverInput, CarriageReturnsAreSpaceWherever) {
    struct Case {
        std::string line;
        std::size_t maxTokens;
        Tokens want;
    };
    const Case cases[] = {
        {"state\r", 0, {"state"}},
        {"\r", 0, {}},
        {" \r\t\r", 0, {}},
        {"advance\r1\r", 0, {"advance", "1"}},
        {"tap \"a b\"\r", 0, {"tap", "a b"}},
        {"store set K {\"a\": 1}\r", 4, {"store", "set", "K", "{\"a\": 1}"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitCommand(c.line, c.maxTokens), c.want) << c.line;
}

// Members are built in the order they are declared: the folder must exist before On reads its path
// for host_, and host_ and out_ before driver_ is given them. They are destroyed in reverse, so
// the folder outlives the host that uses it.
class DriverLimits : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a host that did
    // not start.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(host_.Start(&error)) << error;
    }
    std::int64_t Wall() { return host_.App().Services().clock.NowUtcSeconds(); }

    static CommandLine On(const testing::ScratchFolder& folder) {
        CommandLine options;
        options.profile = folder.Path().string();
        return options;
    }

    testing::ScratchFolder folder_{"driver-input"};
    AppHost host_{On(folder_), true};
    std::ostringstream out_;
    Driver driver_{host_, out_};
};

TEST_F(DriverLimits, AWindowsEditedScriptRunsAsItReads) {
    const std::int64_t wall = Wall();
    std::istringstream script("advance 1\r\nwallclock +60\r\n# a note\r\nstate\r\n");
    EXPECT_EQ(driver_.Run(script), 0) << out_.str();
    // rfind with position 0 can match only at the very start, so this is a prefix check.
    EXPECT_EQ(out_.str().rfind("{\"", 0), 0u) << out_.str();
    EXPECT_EQ(out_.str().find("error"), std::string::npos) << out_.str();
    // Both commands move the wall clock: 1 from advance and 60 from wallclock.
    EXPECT_EQ(Wall(), wall + 61);
}

// The rows sit just past each limit (86401, 315576001) or far beyond it. NaN has rows of its own
// because it compares false with any bound, so a plain "greater than the limit" check would let it
// through.
TEST_F(DriverLimits, TimeOutOfBoundsIsAnErrorAndNothingRuns) {
    const char* lines[] = {"advance 1e12",   "advance 86401",   "advance nan",          "advance inf",
                           "advance -1",     "wallclock +1e12", "wallclock +315576001", "wallclock +nan",
                           "wallclock +inf", "wallclock +-5"};
    const std::int64_t wall = Wall();
    const Ticks now = host_.App().GetWorld().Now();
    for (const char* line : lines) {
        out_.str("");
        EXPECT_FALSE(driver_.Execute(line)) << line;
        EXPECT_EQ(out_.str().rfind("{\"error\":", 0), 0u) << line << ": " << out_.str();
    }
    // Checked once after the loop: time moved by a refused line would still show here.
    EXPECT_EQ(host_.App().GetWorld().Now(), now);
    EXPECT_EQ(Wall(), wall);
    EXPECT_TRUE(driver_.Execute("wallclock +315576000")) << "ten years is the most, and allowed";
    EXPECT_EQ(Wall(), wall + 315576000);
}

// The integers are one past each end of 32 bits, and the floats are beyond a float's largest
// value, about 3.4028e38.
TEST_F(DriverLimits, NumbersNoFieldHoldsAreErrorsNotCrashes) {
    PrefStore& prefs = host_.App().Services().storage.Prefs();
    const char* refused[] = {
        "pref set F float 1e300",     "pref set F float -1e39",
        "pref set I int 2147483648",  "pref set I int 1.5",
        "pref set I int -2147483649", "tap IconMessagePopup/label/99999999999999999999999",
    };
    for (const char* line : refused) {
        out_.str("");
        EXPECT_FALSE(driver_.Execute(line)) << line;
        EXPECT_EQ(out_.str().rfind("{\"error\":", 0), 0u) << line << ": " << out_.str();
    }
    // A refused set must not leave the key behind, not even with a default or clamped value.
    EXPECT_FALSE(prefs.HasKey("F"));
    EXPECT_FALSE(prefs.HasKey("I"));
    out_.str("");
    // The index is 2^64, which would wrap to 0 and name another button. A query answers that such
    // a node does not exist and succeeds, while tap above fails on an index too large.
    EXPECT_TRUE(driver_.Execute("node IconMessagePopup/button/18446744073709551616"));
    EXPECT_NE(out_.str().find("\"exists\":false"), std::string::npos) << out_.str();
    EXPECT_TRUE(driver_.Execute("pref set F float 3.4e38"));
    EXPECT_EQ(prefs.GetFloat("F"), 3.4e38f);
    EXPECT_TRUE(driver_.Execute("pref set I int -2147483648"));
    EXPECT_EQ(prefs.GetInt("I"), INT32_MIN);
}

TEST_F(DriverLimits, DeepJsonIsRefusedBySetAndShownAsTextByGet) {
    const std::string deep = testing::NestedArrays(testing::kStackBreakingDepth);
    EXPECT_FALSE(driver_.Execute("store set Deep " + deep));
    // The whole output is compared, so the refusal is one line and does not repeat the huge value.
    EXPECT_EQ(out_.str(), "{\"error\":\"store set: the value nests deeper than 256 levels\"}\n");
    EXPECT_FALSE(host_.App().Services().storage.Keyed().HasKey("Deep"));
    // A record that got into the store another way is shown as the text it is.
    host_.App().Services().storage.Keyed().Set("Deep", deep);
    out_.str("");
    EXPECT_TRUE(driver_.Execute("store get Deep"));
    // The record comes back as one JSON string, so this parse stays shallow however deep the text
    // inside it nests.
    auto shown = nlohmann::json::parse(out_.str());
    EXPECT_EQ(shown["value"], deep);
    // The limit itself is still accepted; only deeper values are refused.
    EXPECT_TRUE(driver_.Execute("store set Fine " + testing::NestedArrays(kMaxJsonDepth)));
}

}  // namespace
}  // namespace bv
