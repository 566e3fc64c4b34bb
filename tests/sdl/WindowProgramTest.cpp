/*
 * Runs the built window program as a separate process and judges it as a shell would, by exit
 * status, standard output, standard error and the files it leaves. `Window` builds the command
 * line, waits for the program to end and collects the results. Each test has its own scratch
 * folder for profile, script and screenshots.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "HostFixture.h"

namespace bv {
namespace {

struct ProgramRun {
    // Stays -1 when the command didn't end by a normal exit, so it matches none of the expected
    // codes.
    int status = -1;
    std::string out, err;
};

// A file that can't be opened gives an empty string, which then fails the text searches.
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the window program with the test environment plus `env`, in a scratch folder.
ProgramRun Window(const ScratchDir& dir, const std::string& args, const std::string& env = "") {
    std::string out = dir.Path() + "/out.txt", err = dir.Path() + "/err.txt";
    // Nothing is quoted, so spaces split `args` and `env` into words. Input from /dev/null keeps
    // the program from waiting on a terminal.
    std::string cmd =
        "env " + env + " " + BRIMVALE_WINDOW_PATH + " " + args + " >" + out + " 2>" + err + " </dev/null";
    ProgramRun r;
    int raw = std::system(cmd.c_str());
    // `system` returns a packed wait status: on Linux, exit code 2 arrives as 512 and is unpacked
    // here.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
}

TEST(WindowProgram, HelpAndBadOptions) {
    ScratchDir dir;
    ProgramRun help = Window(dir, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: brimvale"), std::string::npos);
    EXPECT_NE(help.out.find("--bench-frames"), std::string::npos);

    ProgramRun bad = Window(dir, "--frobnicate");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--frobnicate"), std::string::npos);
    // One newline means the whole complaint fits on one line.
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
}

TEST(WindowProgram, NoDisplayIsAClearError) {
    ScratchDir dir;
    ProgramRun r =
        Window(dir, "--profile " + dir.Path() + "/p", "SDL_VIDEODRIVER=x11 DISPLAY=:4242 WAYLAND_DISPLAY=");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
}

TEST(WindowProgram, MissingFontNamesTheFile) {
    ScratchDir dir;
    std::string assets = dir.Path() + "/assets";
    // A full copy, so that only the font is missing and the shared assets stay untouched.
    std::filesystem::copy(BRIMVALE_DEFAULT_ASSETS, assets, std::filesystem::copy_options::recursive);
    std::filesystem::remove(assets + "/fonts/NotoSansArabic-Regular.ttf");
    ProgramRun r =
        Window(dir, "--profile " + dir.Path() + "/p --screenshot " + dir.Path() + "/s.png --after 0",
               "BRIMVALE_ASSETS=" + assets);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("NotoSansArabic-Regular.ttf"), std::string::npos) << r.err;
}

TEST(WindowProgram, ScriptDrivesTheGameAndTakesScreenshots) {
    ScratchDir dir;
    std::string script = dir.Path() + "/s.script", shot = dir.Path() + "/shot.png";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the program reads it.
    std::ofstream(script) << "advance 1\nnode towerSpawnerButton\nscreenshot " << shot << "\nbogus\n";
    ProgramRun r = Window(dir, "--profile " + dir.Path() + "/p --script " + script);
    EXPECT_EQ(r.status, 1);  // the bogus command failed, the rest ran
    EXPECT_NE(r.out.find("\"name\":\"towerSpawnerButton\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"error\""), std::string::npos);
    EXPECT_GT(std::filesystem::file_size(shot), 10000u);
}

TEST(WindowProgram, BenchReportsMedianAndP95) {
    ScratchDir dir;
    ProgramRun r = Window(dir, "--profile " + dir.Path() + "/p --bench-frames 20");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("1080x1920"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("median"), std::string::npos);
    EXPECT_NE(r.out.find("p95"), std::string::npos);
}

}  // namespace
}  // namespace bv
