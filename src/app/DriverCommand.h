#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bv {

// One line of a script, read and checked before anything runs: the command and its arguments, or
// the message that refuses it. What depends on the running game (whether a node exists, whether the
// pointer is down) is the driver's to find out.
struct DriverCommand {
    enum class PrefKind { Int, Float, String };

    std::string name;               // the first word; empty for a blank or comment line
    std::vector<std::string> args;  // the words the command names: NAME, FROM TO, get|set KEY, ...
    double seconds = 0;             // advance, wallclock
    PrefKind prefKind = PrefKind::String;
    std::int32_t intValue = 0;
    float floatValue = 0;
    std::string text;   // type's TEXT, pref set's string, store set's JSON as the store keeps it
    std::string error;  // not empty: the line is refused with this message
};

DriverCommand ParseDriverLine(const std::string& line);

// Tokens of a line: spaces separate, double quotes group ("a b"), and the last token of `type` and
// `store set` takes the rest of the line as it stands.
std::vector<std::string> SplitCommand(const std::string& line, std::size_t maxTokens = 0);

}  // namespace bv
