#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "backend/headless/Bot.h"

namespace bv {

// The bot's results: one table row per level played, the summary line with the simulation speed
// (game seconds per CPU second), and the same rows as CSV.
class BotReport {
  public:
    static void PrintHeader(std::ostream& out);
    static void PrintRow(std::ostream& out, const LevelRecord& r);
    static void PrintSummary(std::ostream& out, const Bot::Outcome& outcome);
    static bool WriteCsv(const std::string& path, const std::vector<LevelRecord>& levels, std::string* error);
};

}  // namespace bv
