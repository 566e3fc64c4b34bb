#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bv {

// The options both programs share, and those of one of them. Parse errors are one line for the user.
struct CommandLine {
    bool help = false;
    std::optional<std::string> script;  // "-" for standard input
    std::optional<std::string> profile;
    std::optional<unsigned long long> seed;
    std::optional<std::string> settingsFile;
    std::vector<std::pair<std::string, std::string>> sets;
    // simulator
    bool autoplay = false;
    int levelFrom = 0, levelTo = 0;
    std::optional<std::string> report, chart;
    // window
    std::optional<std::string> screenshot;
    double screenshotAfter = 0;
    int benchFrames = 0;
    // What the frame benchmark shows over the full board: "" (the board) or "cards" (the card list).
    std::string benchView;
    int fpsCap = 0;
    int windowWidth = 540, windowHeight = 960;
};

enum class Program { Simulator, Window };

// Returns the parsed options, or nullopt with a one-line message in *error.
std::optional<CommandLine> ParseCommandLine(int argc, char** argv, Program program, std::string* error);
std::string UsageText(Program program);

}  // namespace bv
