#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Geometry.h"

namespace bv {

class AppHost;

// The automation driver: one command per line, '#' starts a comment. Queries print one JSON object
// per line on standard output; a failing command prints {"error": "..."} and the run goes on.
// Nothing else goes to standard output.
class Driver {
public:
    Driver(AppHost& host, std::ostream& out) : host_(host), out_(out) {}
    // Runs every line; returns the exit status: 0 when no command failed, 1 otherwise.
    int Run(std::istream& in);
    // Runs one line; false when the command failed.
    bool Execute(const std::string& line);

private:
    void Print(const nlohmann::ordered_json& j);
    bool Fail(const std::string& message);
    AppHost& host_;
    std::ostream& out_;
    bool quit_ = false;
    // Where the driver's pointer is: pressed there, or moved there since.
    Vec2 pointerAt_;
};

// One line of the driver's output: the object as compact JSON.
std::string ScriptOutputLine(const nlohmann::ordered_json& j);

}  // namespace bv
