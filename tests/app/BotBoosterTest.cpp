// The bot takes its boosters through rewarded ads only when the ads come: with the sandbox filling
// them it watches some and plays levels with boosters running; with no fill it never has one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "backend/FileSizeLimit.h"
#include "backend/ScratchFolder.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

struct BotRun {
    std::string said;
    int levelsWithBoosters = 0;
};

// Plays levels 17 to 22 in a child process and reads the per-level report it leaves. The ads value
// is part of the report's name, so the two runs sharing a folder keep separate files.
BotRun RunBot(const fs::path& folder, const std::string& ads) {
    const fs::path csv = folder / ("levels-" + ads + ".csv");
    testing::ChildOutcome out = testing::RunInChild([&] {
        const std::string sim = BRIMVALE_SIM_PATH, report = csv.string(), set = "ADS_SANDBOX=" + ads;
        const char* argv[] = {sim.c_str(),    "--autoplay", "--levels",  "17-22", "--report",
                              report.c_str(), "--set",      set.c_str(), nullptr};
        ::execv(sim.c_str(), const_cast<char* const*>(argv));
        // Reached only when execv fails, since a successful exec never returns.
        return 127;
    });
    BotRun run{out.said, 0};
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line);
    // The count below looks only at the end of each row, so the three boosters must be the last
    // columns. A missing report gives an empty header and fails here too.
    EXPECT_NE(line.find(",autoMerge,attack2x,energy2x"), std::string::npos) << line;
    // The last six characters decide: a row ending ",0,0,0" had no booster, while one ending
    // ",10,0,0" leaves "10,0,0" and counts.
    while (std::getline(in, line))
        if (line.size() >= 6 && line.substr(line.size() - 6) != ",0,0,0") ++run.levelsWithBoosters;
    return run;
}

TEST(BotBoosters, AdsThatFillAreWatchedForBoostersAndNoFillGivesNone) {
    testing::ScratchFolder folder("bot-boosters");
    BotRun watched = RunBot(folder.Path(), "watch");
    EXPECT_NE(watched.said.find("bot: watches an ad for energy 2x"), std::string::npos) << watched.said;
    EXPECT_NE(watched.said.find("bot: watches an ad for attack 2x"), std::string::npos)
        << "level 20 is a boss level";
    EXPECT_GT(watched.levelsWithBoosters, 0);

    // A count of zero alone would also fit a run that wrote no rows, so the bot's own words are
    // checked as well.
    BotRun refused = RunBot(folder.Path(), "nofill");
    EXPECT_NE(refused.said.find("bot: no ad for"), std::string::npos) << refused.said;
    EXPECT_EQ(refused.levelsWithBoosters, 0);
    EXPECT_NE(refused.said.find("ads watched auto-merge 0, attack 2x 0, energy 2x 0"), std::string::npos);
}

}  // namespace
}  // namespace bv
