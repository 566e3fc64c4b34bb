/*
 * Runs the game core from the command line without a window. After the options are read and the
 * host has started, the run takes one of three ways: the bot plays levels, a script drives the
 * game, or a minute passes and the state is printed. Results go to standard output and error
 * messages to standard error. The exit status is 2 for a bad command line and 1 when the start,
 * the bot run, a report or the shutdown fails.
 */
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

#include "app/AppHost.h"
#include "app/CommandLine.h"
#include "app/Driver.h"
#include "backend/headless/Bot.h"
#include "backend/headless/BotChart.h"
#include "backend/headless/BotReport.h"

namespace {

// The bot plays on a profile of its own unless one is named, so it never plays on a player's save.
std::string FreshProfileDir() {
    // Returns an empty string when a hundred tries made no folder. create_directory is true only
    // for a folder it made itself, so a name already in use is passed over and never shared.
    std::random_device device;
    auto base = std::filesystem::temp_directory_path();
    for (int i = 0; i < 100; ++i) {
        auto dir = base / ("brimvale-bot-" + std::to_string(device()));
        std::error_code ec;
        if (std::filesystem::create_directory(dir, ec)) return dir.string();
    }
    return {};
}

int RunBot(bv::AppHost& host, const bv::CommandLine& options) {
    // The bot asks the host for the app at each call and holds no reference of its own, so it does
    // not depend on the same app staying in place over a restart. The host must outlive the bot.
    bv::BotHost botHost{[&host]() -> bv::GameApp& { return host.App(); },
                        [&host](bv::Ticks dt) { host.Frame(dt); },
                        [&host](std::string* error) { return host.Restart(error); },
                        [&host](double seconds) { host.MoveWallClock(seconds); }};
    bv::Bot bot(botHost, std::cerr);
    bool headerShown = false;
    // The header waits for the first finished level. Each row is flushed so that progress shows at
    // once, also through a pipe.
    bot.onLevel = [&headerShown](const bv::LevelRecord& r) {
        if (!headerShown) bv::BotReport::PrintHeader(std::cout);
        headerShown = true;
        bv::BotReport::PrintRow(std::cout, r);
        std::cout << std::flush;
    };
    auto outcome = bot.Play(options.levelFrom, options.levelTo);
    // With no level played the callback never ran, so the header is still due before the summary.
    if (!headerShown) bv::BotReport::PrintHeader(std::cout);
    bv::BotReport::PrintSummary(std::cout, outcome);
    // rfind(..., 0) == 0 tests how the reason begins. The exit status hangs on that wording: a run
    // with levels that stopped for another reason counts as a success.
    int status = outcome.levels.empty() || outcome.stopReason.rfind("cannot", 0) == 0 ||
                         outcome.stopReason.rfind("no level", 0) == 0
                     ? 1
                     : 0;
    std::string error;
    if (options.report && !bv::BotReport::WriteCsv(*options.report, outcome.levels, &error)) {
        std::cerr << "brimvale-sim: " << error << "\n";
        status = 1;
    }
    // Tried even when the report could not be written; either failure sets the status to 1.
    if (options.chart && !bv::BotChart::Write(*options.chart, outcome.levels, &error)) {
        std::cerr << "brimvale-sim: " << error << "\n";
        status = 1;
    }
    return status;
}

}  // namespace

// The game without a window: the same core on a virtual clock, driven by a script or the bot.
int main(int argc, char** argv) {
    std::string error;
    auto options = bv::ParseCommandLine(argc, argv, bv::Program::Simulator, &error);
    if (!options) {
        std::cerr << "brimvale-sim: " << error << "\n";
        return 2;
    }
    if (options->help) {
        std::cout << bv::UsageText(bv::Program::Simulator);
        return 0;
    }
    std::string botProfile;
    if (options->autoplay && !options->profile) {
        botProfile = FreshProfileDir();
        if (botProfile.empty()) {
            std::cerr << "brimvale-sim: cannot make a profile folder for the bot\n";
            return 1;
        }
        // Set before the host is built, since the host is given these options.
        options->profile = botProfile;
    }
    bv::AppHost host(*options, true);
    if (!host.Start(&error)) {
        std::cerr << "brimvale-sim: " << error << "\n";
        return 1;
    }
    if (options->autoplay) {
        int status = RunBot(host, *options);
        // The shutdown saves, so it comes before the folder is removed. Only a folder made here is
        // deleted, never a profile the user named, and a failed removal leaves the status alone.
        if (!host.Shutdown()) status = 1;
        std::error_code ec;
        if (!botProfile.empty()) std::filesystem::remove_all(botProfile, ec);
        return status;
    }
    int status = 0;
    if (options->script) {
        bv::Driver driver(host, std::cout);
        // "-" stands for standard input, so a script can be piped in.
        if (*options->script == "-") {
            status = driver.Run(std::cin);
        } else {
            std::ifstream in(*options->script);
            if (!in) {
                std::cerr << "brimvale-sim: cannot read the script " << *options->script << "\n";
                return 1;
            }
            status = driver.Run(in);
        }
    } else {
        // Without a script the simulator runs one minute of game time and reports the state.
        host.Advance(60);
        bv::Driver driver(host, std::cout);
        driver.Execute("state");
    }
    // A quit that could not save has lost the player's last changes: that is no success.
    if (!host.Shutdown()) status = 1;
    return status;
}
