/*
 * Turns argv into a CommandLine in one pass from left to right, and builds the help text for the
 * same options. The Program argument decides which options exist, so one that belongs to the other
 * program ends in the unknown option error. Each value is checked as it is read, and the first bad
 * one ends the parse with a message and no options at all. A repeated option overwrites its
 * earlier value, except --set, which collects its pairs in order. The one rule that spans two
 * options, --autoplay needing --levels, is tested after the last argument.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/NumberFit.h"

namespace bv {

namespace {

// A whole number that an int holds: strtoll alone would clamp what is larger to its own limit.
bool ParseInt(const std::string& s, long long& out) {
    // On an empty string strtoll leaves end at the terminator and returns 0, so the test below
    // would take it for a number.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    // The whole text must be used up: "12x" stops at the x and is refused. A sign is accepted, so
    // callers test the range themselves.
    return end && *end == '\0' && errno != ERANGE && FitWhole<int>(out).has_value();
}

// Digits only: strtoull would take a sign or spaces, and clamp what does not fit to the largest value.
bool ParseUnsigned64(const std::string& s, unsigned long long& out) {
    // Without this test "-1" would wrap round to 18446744073709551615 and pass as a seed.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    out = std::strtoull(s.c_str(), nullptr, 10);
    return errno != ERANGE;
}

// strtod also reads "inf" and "nan", and turns 1e999 into infinity. The isfinite test refuses all
// three, so callers can compare the result with plain bounds. The output may be written even when
// the answer is false.
bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// The game time before a screenshot is played out first, so it has the driver's ceiling for one
// advance: a game day.
constexpr double kMostScreenshotAfter = 86400;

}  // namespace

std::string UsageText(Program program) {
    std::string name = program == Program::Simulator ? "brimvale-sim" : "brimvale";
    std::string text = "Usage: " + name + " [options]\n\nOptions:\n"
        "  --help                 show this text and exit\n"
        "  --script FILE          run automation commands from FILE (- for standard input)\n"
        "  --profile DIR          the profile folder (save.db, settings.json, logs)\n"
        "  --seed N               seed of the game's random numbers\n"
        "  --settings FILE        a settings file with secrets and local addresses\n"
        "  --set NAME=VALUE       override one setting (repeatable)\n";
    // The options of one program follow the shared ones. The text is kept by hand, so an option
    // added to ParseCommandLine needs its line here too.
    if (program == Program::Simulator)
        text += "  --autoplay             let the bot play (with --levels)\n"
                "  --levels A-B           the levels the bot plays\n"
                "  --report FILE.csv      write the bot's table as CSV\n"
                "  --chart FILE.svg       draw enemy health against the board's damage rate\n";
    else
        text +=
            "  --screenshot FILE      save a PNG of the window and exit (with --after)\n"
            "  --after SECONDS        game time to run before the screenshot\n"
            "  --bench-frames N       draw N frames of a full board, print median and p95, exit\n"
            "  --bench-view cards     ... with the card list open over it\n"
            "  --bench-view shop      ... with the shop open over it, scrolling\n"
            "  --fps-cap N            frames a second (default: the display's rate with vsync, else 30)\n"
            "  --window WxH           window size in pixels (default 540x960)\n";
    return text;
}

// Starts at argv[1], past the program's name. --help only sets a flag and does not stop the parse,
// so a bad option after it still fails.
std::optional<CommandLine> ParseCommandLine(int argc, char** argv, Program program, std::string* error) {
    CommandLine cl;
    // Gives back nullopt, so an error is one return statement. A null error pointer just drops the
    // message.
    auto fail = [&](const std::string& msg) -> std::optional<CommandLine> {
        if (error) *error = msg;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument whatever it looks like, so "--script --seed" names a file
        // "--seed". Moving i here keeps the loop from reading the value as an option; at the end
        // of argv it returns false and i stays.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        bool sim = program == Program::Simulator, win = program == Program::Window;
        if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--script") {
            if (!value(v)) return fail("--script needs a file name (or - for standard input)");
            cl.script = v;
        } else if (a == "--profile") {
            if (!value(v)) return fail("--profile needs a folder");
            cl.profile = v;
        } else if (a == "--seed") {
            unsigned long long n;
            if (!value(v) || !ParseUnsigned64(v, n))
                return fail("--seed needs a whole number from 0 to 18446744073709551615");
            cl.seed = n;
        } else if (a == "--settings") {
            if (!value(v)) return fail("--settings needs a file name");
            cl.settingsFile = v;
        } else if (a == "--set") {
            // front() is reached only once an '=' was found, so the string is not empty there. An
            // empty name is refused, an empty value is allowed.
            if (!value(v) || v.find('=') == std::string::npos || v.front() == '=')
                return fail("--set needs NAME=VALUE");
            // The first '=' divides the two: "A=b=c" sets A to "b=c".
            auto eq = v.find('=');
            cl.sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (sim && a == "--autoplay") {
            cl.autoplay = true;
        } else if (sim && a == "--levels") {
            if (!value(v)) return fail("--levels needs A-B");
            // "3-10" splits into 3 and 10, and "7-7" is a single level. In "-3-5" the first dash
            // leaves an empty A, which ParseInt refuses. The numbers are compared only after both
            // have parsed, as they hold nothing before that.
            auto dash = v.find('-');
            long long from, to;
            if (dash == std::string::npos || !ParseInt(v.substr(0, dash), from) || !ParseInt(v.substr(dash + 1), to) ||
                from < 1 || to < from || to > 525)
                return fail("--levels needs A-B with 1 <= A <= B <= 525");
            cl.levelFrom = static_cast<int>(from);
            cl.levelTo = static_cast<int>(to);
        } else if (sim && a == "--report") {
            if (!value(v)) return fail("--report needs a file name");
            cl.report = v;
        } else if (sim && a == "--chart") {
            if (!value(v)) return fail("--chart needs a file name");
            cl.chart = v;
        } else if (win && a == "--screenshot") {
            if (!value(v)) return fail("--screenshot needs a file name");
            cl.screenshot = v;
        } else if (win && a == "--after") {
            if (!value(v) || !ParseDouble(v, cl.screenshotAfter) || cl.screenshotAfter < 0 ||
                cl.screenshotAfter > kMostScreenshotAfter)
                return fail("--after needs a number of seconds from 0 to 86400");
        } else if (win && a == "--bench-frames") {
            long long n;
            // ParseInt has already held the number to an int's range, so the cast below keeps its
            // value.
            if (!value(v) || !ParseInt(v, n) || n < 1) return fail("--bench-frames needs a positive whole number");
            cl.benchFrames = static_cast<int>(n);
        } else if (win && a == "--bench-view") {
            if (!value(v) || (v != "board" && v != "cards" && v != "shop"))
                return fail("--bench-view needs board, cards or shop");
            cl.benchView = v == "board" ? "" : v;
        } else if (win && a == "--fps-cap") {
            long long n;
            if (!value(v) || !ParseInt(v, n) || n < 1) return fail("--fps-cap needs a positive whole number");
            cl.fpsCap = static_cast<int>(n);
        } else if (win && a == "--window") {
            // A missing value and a missing 'x' both give npos, and so the same message. "540x960"
            // splits at index 3 into 540 and 960.
            auto x = value(v) ? v.find('x') : std::string::npos;
            long long w, h;
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 100 ||
                h < 100)
                return fail("--window needs WIDTHxHEIGHT, for example 540x960");
            cl.windowWidth = static_cast<int>(w);
            cl.windowHeight = static_cast<int>(h);
        } else {
            return fail("unknown option: " + a + " (see --help)");
        }
    }
    // Waits until all arguments are read, so the two options may come in either order. A levelFrom
    // of 0 means no --levels, since an accepted one is at least 1.
    if (cl.autoplay && cl.levelFrom == 0) return fail("--autoplay needs --levels A-B");
    return cl;
}

}  // namespace bv
