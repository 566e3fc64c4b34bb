#pragma once

#include <string_view>

#include "backend/sdl/Canvas.h"

namespace bv {

// The reward chests: a treasure chest seen from the front and a little from above, closed or with
// its lid thrown back and light pouring out. The body stands at the same place in both pictures, so
// swapping them in one box looks like the lid opening.
class ChestArt {
  public:
    // "chest/<Type>/closed" and "chest/<Type>/open"; false for any other sprite.
    static bool Paint(Canvas& c, std::string_view sprite);
    // type: Free, Basic, Power, Ultra, Boss.
    static void Chest(Canvas& c, std::string_view type, bool open);
};

}  // namespace bv
