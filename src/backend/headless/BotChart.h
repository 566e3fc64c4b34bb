#pragma once

#include <string>
#include <vector>

#include "backend/headless/LevelRecord.h"

namespace bv {

// An SVG chart of the bot's levels: per level, the health of the wave against the damage rate of
// the towers in the fire positions, on one logarithmic scale; lost attempts are marked.
class BotChart {
  public:
    static std::string Svg(const std::vector<LevelRecord>& levels);
    static bool Write(const std::string& path, const std::vector<LevelRecord>& levels, std::string* error);
};

}  // namespace bv
