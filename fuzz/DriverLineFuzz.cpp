// The driver's reading of a script: every line is read and checked (ParseDriverLine), and what a
// checked line promises the driver is held to: the words each command indexes are there, amounts of
// time are within their ceilings, a stored value is JSON that reads back. The names a line gives
// are then looked up in a running game as `tap`, `node` and the others look them up.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "app/Driver.h"
#include "app/DriverCommand.h"
#include "app/StateReport.h"
#include "platform/JsonInput.h"
#include "support/GameFixture.h"

namespace {

void Require(bool holds) {
    if (!holds) std::abort();
}

std::size_t WordsOf(const std::string& name) {
    if (name == "tap" || name == "press" || name == "move" || name == "node" || name == "screenshot" ||
        name == "app" || name == "key" || name == "type")
        return 1;
    if (name == "drag" || name == "pref" || name == "store") return 2;
    return 0;
}

bv::testing::GameFixture& Game() {
    static std::unique_ptr<bv::testing::GameFixture> game = [] {
        auto g = std::make_unique<bv::testing::GameFixture>();
        g->SetLevel(30);
        if (!g->Boot()) std::abort();
        g->Advance(1);
        return g;
    }();
    return *game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    bv::testing::GameFixture& game = Game();
    for (std::size_t start = 0; start <= input.size();) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string line(input.substr(start, end - start));
        start = end + 1;

        const bv::DriverCommand c = bv::ParseDriverLine(line);
        if (!c.error.empty()) {
            (void)bv::ScriptOutputLine({{"error", c.error}});
            continue;
        }
        if (c.name.empty()) {
            Require(c.args.empty());
            continue;
        }
        Require(c.args.size() == WordsOf(c.name));
        if (c.name == "advance") Require(c.seconds >= 0 && c.seconds <= 86400);
        if (c.name == "wallclock") Require(c.seconds >= 0 && c.seconds <= 315576000);
        if (c.name == "store" && c.args[0] == "set") Require(bv::ParseJsonInput(c.text).has_value());
        if (c.name == "node") (void)bv::ScriptOutputLine(bv::BuildNodeReport(*game.app, c.args[0]));
        if (c.name == "tap" || c.name == "press" || c.name == "move" || c.name == "type" || c.name == "drag")
            for (const std::string& name : c.args)
                if (!bv::ResolveNode(*game.app, name))
                    (void)bv::ScriptOutputLine({{"error", "no node " + name}});
    }
    return 0;
}
