// --set and --seed are typed by hand: a name the game never reads, or a value it would replace by
// its default, is said, and a seed that is not one is refused rather than clamped.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/AppHost.h"
#include "app/CommandLine.h"
#include "backend/ScratchFolder.h"

namespace bv {
namespace {

// The program name goes in first because inserting moves the strings, and the pointers are taken
// only afterwards. They point into args, which dies on return, so the result must own its text.
// argv has no closing null here; the count alone bounds it.
std::optional<CommandLine> Parse(std::vector<std::string> args, std::string* error) {
    args.insert(args.begin(), "brimvale-sim");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), Program::Simulator, error);
}

// The C library's strtoull would skip the space in " 5", accept "+5" and turn "-1" into 2^64-1, so
// the parser has to be stricter than that. The first bad value is 2^64, one more than the largest
// seed accepted below.
TEST(SetOption, ASeedIsAWholeNumberThatFitsSixtyFourBitsOrAnError) {
    for (const char* bad :
         {"18446744073709551616", "99999999999999999999", "-1", "abc", "1.5", " 5", "+5", ""}) {
        std::string error;
        EXPECT_FALSE(Parse({"--seed", bad}, &error)) << bad;
        EXPECT_NE(error.find("--seed"), std::string::npos) << error;
    }
    std::string error;
    auto top = Parse({"--seed", "18446744073709551615"}, &error);
    ASSERT_TRUE(top) << error;
    EXPECT_EQ(top->seed, 18446744073709551615ULL);
}

// Quiet starts without a warning, Warned starts but logs one, and Refused makes Start fail with an
// error.
struct SetCase {
    const char* name;
    const char* value;
    enum { Quiet, Warned, Refused } outcome;
};

// The marker zz-secretish stands for a value that may be private: messages must name the setting
// without repeating it. SEED is the one name here whose bad value stops the start; the others only
// warn.
TEST(SetOption, UnknownNamesAndUnusableValuesAreNamedNeverEchoed) {
    const SetCase cases[] = {
        {"NO_SUCH_SETTING", "zz-secretish", SetCase::Warned},
        {"NAKAMA_SERVER_PORT", "zz-secretish", SetCase::Warned},
        {"NAKAMA_SERVER_PORT", "70000", SetCase::Warned},
        {"START_TIME", "1e30", SetCase::Warned},
        {"LANGUAGE", "de", SetCase::Warned},
        {"BOT_STALL_LEVELS", "0", SetCase::Warned},
        {"SEED", "zz-secretish", SetCase::Refused},
        {"SEED", "18446744073709551616", SetCase::Refused},
        {"SEED", "-3", SetCase::Refused},
        {"SEED", "18446744073709551615", SetCase::Quiet},
        {"NAKAMA_SERVER_PORT", "7351", SetCase::Quiet},
        {"LANGUAGE", "fa", SetCase::Quiet},
        {"PREFS_PASSWORD", "zz-secretish", SetCase::Quiet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        testing::ScratchFolder folder{"set-option"};
        CommandLine options;
        options.profile = folder.Path().string();
        // This goes straight into the options without ParseCommandLine, so it is the host's Start
        // that judges the name and value.
        options.sets.emplace_back(c.name, c.value);
        AppHost host(options, true);
        std::string error;
        bool started = host.Start(&error);
        std::string warnings;
        for (const auto& line : host.GetLog().Lines())
            if (line.level == LogLevel::Warning) warnings += line.text + "\n";

        EXPECT_EQ(started, c.outcome != SetCase::Refused) << error;
        // A refusal is reported through error and a warning through the log, so the text to check
        // depends on the outcome.
        std::string said = c.outcome == SetCase::Refused ? error : warnings;
        if (c.outcome == SetCase::Quiet) {
            // The list must be empty, so an unrelated warning on a fresh profile would fail these
            // rows too.
            EXPECT_EQ(warnings, "");
        } else {
            EXPECT_NE(said.find(c.name), std::string::npos) << said;
            EXPECT_EQ(said.find("zz-secretish"), std::string::npos) << said;
        }
    }
}

TEST(SetOption, AnUnusableValueLeavesTheEarlierOne) {
    testing::ScratchFolder folder{"set-option"};
    CommandLine options;
    options.profile = folder.Path().string();
    // Sets apply in order. The second value is no number and is dropped, which must leave
    // 1800000000 standing rather than bring back the default.
    options.sets = {{"START_TIME", "1800000000"}, {"START_TIME", "soon"}};
    AppHost host(options, true);
    std::string error;
    ASSERT_TRUE(host.Start(&error)) << error;
    EXPECT_EQ(host.GetSettings().GetInt("START_TIME"), 1800000000);
}

// Cut to 32 bits, 4294967297 would become 1 frame and 4294967396 a window 100 wide, both plausible
// enough to go unnoticed.
TEST(SetOption, WindowNumbersAnIntDoesNotHoldOrNoTimeAreErrorsNotWrapped) {
    const std::vector<std::vector<std::string>> bad = {
        {"--bench-frames", "4294967297"},
        {"--fps-cap", "99999999999999999999"},
        {"--window", "4294967396x960"},
        {"--after", "nan"},
        {"--after", "inf"},
        {"--after", "1e300"},
    };
    for (auto args : bad) {
        // The loop copies each row so that the name can be inserted; after that args[1] is the
        // option and args[2] its value. The Parse helper does not serve here because it is fixed
        // to the simulator's options.
        args.insert(args.begin(), "brimvale");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        std::string error;
        EXPECT_FALSE(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), Program::Window, &error))
            << args[1] << " " << args[2];
        EXPECT_NE(error.find(args[1]), std::string::npos) << error;
    }
    // The largest int and a full day of --after are still accepted.
    std::vector<std::string> good = {"brimvale", "--bench-frames", "2147483647", "--after", "86400"};
    std::vector<char*> argv;
    for (auto& a : good) argv.push_back(a.data());
    std::string error;
    auto options = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), Program::Window, &error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->benchFrames, 2147483647);
}

// Unlike --set, a bad SEED in the file does not stop the start. The last row shows that each
// setting is judged alone: START_TIME at the 32-bit maximum is kept beside two unusable
// neighbours.
TEST(SetOption, NumbersInASettingsFileThatNoFieldHoldsGiveTheDefault) {
    struct Case {
        const char* text;
        std::int32_t startsAt;
    };
    const Case cases[] = {
        {R"({"START_TIME": 1e300})", 1767225600},
        {R"({"START_TIME": 2147483648})", 1767225600},
        {R"({"START_TIME": -1})", 1767225600},
        {R"({"START_TIME": 18446744073709551615})", 1767225600},
        {R"({"START_TIME": 2147483647, "SEED": 1e300, "BOT_STALL_LEVELS": -1e300})", 2147483647},
    };
    for (const auto& c : cases) {
        testing::ScratchFolder folder{"set-option"};
        // The file has to be in the profile before the host is built and started on it.
        testing::WriteFile(folder / "settings.json", c.text);
        CommandLine options;
        options.profile = folder.Path().string();
        AppHost host(options, true);
        std::string error;
        ASSERT_TRUE(host.Start(&error)) << c.text << ": " << error;
        // No time has been advanced, so the clock still reads exactly the start time that was
        // chosen.
        EXPECT_EQ(host.App().Services().clock.NowUtcSeconds(), c.startsAt) << c.text;
    }
}

}  // namespace
}  // namespace bv
