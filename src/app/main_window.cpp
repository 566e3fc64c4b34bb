/*
 * Turns the command line into one run of the game and its exit status. A benchmark draws to an
 * offscreen surface, while the other runs open a window; both go through the same host, which is
 * given its audio, links and display before Start and opens its output after it. One of four modes
 * then runs: benchmark, screenshot, script or interactive play. Shutdown follows, and a save that
 * fails there turns the status into 1.
 */
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/CommandLine.h"
#include "app/Driver.h"
#include "app/window/WindowHost.h"
#include "backend/native/DesktopLinks.h"
#include "backend/sdl/SdlAudio.h"
#include "backend/sdl/SdlDisplay.h"

namespace {

// Hands the status back so that a caller can report and return in one statement: 2 for a bad
// command line, 1 for failures after that.
int Fail(const std::string& message, int status) {
    std::cerr << "brimvale: " << message << "\n";
    return status;
}

}  // namespace

// The game in a portrait window: the player's program. Scripts and screenshots run it on the
// virtual clock, as fast as it draws.
int main(int argc, char** argv) {
    // Taken before parsing and SDL start-up, so the logged first-frame time includes both.
    auto launched = std::chrono::steady_clock::now();
    std::string error;
    auto options = bv::ParseCommandLine(argc, argv, bv::Program::Window, &error);
    if (!options) return Fail(error, 2);
    if (options->help) {
        std::cout << bv::UsageText(bv::Program::Window);
        return 0;
    }
    bool bench = options->benchFrames > 0;
    // The benchmark sets its own board up: it never touches the player's profile unless told to.
    std::string benchProfile;
    if (bench && !options->profile) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "brimvale-bench-XXXXXX").string();
        // mkdtemp overwrites the X's in place, hence the writable buffer; afterwards tmpl holds
        // the real path.
        if (!mkdtemp(tmpl.data())) return Fail("cannot create a profile folder for the benchmark", 1);
        benchProfile = tmpl;
        options->profile = benchProfile;
    }
    // The benchmark measures the software renderer wherever it runs.
    if (bench) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        // With the offscreen driver already chosen, the advice below to set it would be no help.
        if (driver && std::strcmp(driver, "offscreen") == 0)
            return Fail(std::string("cannot start the video system: ") + SDL_GetError(), 1);
        return Fail(std::string("no display (") + SDL_GetError() +
                        "); set SDL_VIDEODRIVER=offscreen to run without one",
                    1);
    }
    int status = 0;
    {
        // Also selects the virtual clock, and turns vsync off so that drawing need not wait for
        // the display.
        bool scripted = options->script || options->screenshot || bench;
        bv::WindowHost host(*options, scripted);
        bv::SdlAudio* sound = nullptr;
        if (!bench) {
            if (auto audio = bv::SdlAudio::Open(host.GetLog())) {
                // Ownership moves to the host on the next line; this pointer stays behind for the
                // sound folder, which is set after Start.
                sound = audio.get();
                host.SetAudio(std::move(audio));
            }
        }
        // A script run only logs its links; a player's opens them in the desktop's opener.
        if (!scripted) host.SetLinks(std::make_unique<bv::DesktopLinks>(host.GetLog()));
        host.SetDisplay(std::make_unique<bv::SdlDisplay>(host.GetLog()));
        if (!host.Start(&error)) {
            SDL_Quit();
            return Fail(error, 1);
        }
        if (sound) sound->SetSoundFolder(host.AssetDir() + "/sounds");
        bool opened = bench ? host.OpenOffscreen(1080, 1920, &error)
                            : host.OpenWindow(options->windowWidth, options->windowHeight, !scripted, &error);
        if (!opened) {
            host.Shutdown();
            SDL_Quit();
            return Fail(error, 1);
        }
        // The order decides when several are given: a benchmark wins over a screenshot, and a
        // screenshot over a script.
        if (bench) {
            std::string report;
            // False also when the board was less busy than a full one, so the report is printed
            // either way.
            if (!host.RunBench(options->benchFrames, &report, options->benchView)) status = 1;
            std::cout << report << "\n";
        } else if (options->screenshot) {
            host.Advance(options->screenshotAfter);
            if (!host.Screenshot(*options->screenshot, &error)) status = Fail(error, 1);
        } else if (options->script) {
            bv::Driver driver(host, std::cout);
            if (*options->script == "-") {
                status = driver.Run(std::cin);
            } else {
                std::ifstream in(*options->script);
                if (!in)
                    status = Fail("cannot read the script " + *options->script, 1);
                else
                    status = driver.Run(in);
            }
        } else {
            host.Draw();
            host.Present();
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                            launched);
            host.GetLog().Info("first frame after " + std::to_string(ms.count()) + " ms");
            status = host.RunInteractive(options->fpsCap);
        }
        // A quit that could not save has lost the player's last changes: that is no success.
        if (!host.Shutdown()) status = 1;
    }
    SDL_Quit();
    if (!benchProfile.empty()) {
        std::error_code ec;
        // The error_code overload does not throw, so a folder that cannot be deleted leaves the
        // exit status alone.
        std::filesystem::remove_all(benchProfile, ec);
    }
    return status;
}
