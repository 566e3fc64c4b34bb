#include <fstream>
#include <iostream>

#include "app/AppHost.h"
#include "app/CommandLine.h"
#include "app/Driver.h"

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
    bv::AppHost host(*options, true);
    if (!host.Start(&error)) {
        std::cerr << "brimvale-sim: " << error << "\n";
        return 1;
    }
    if (options->autoplay) {
        std::cerr << "brimvale-sim: the bot needs the combat of the game, which this build does not have yet\n";
        return 1;
    }
    int status = 0;
    if (options->script) {
        bv::Driver driver(host, std::cout);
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
    host.Shutdown();
    return status;
}
