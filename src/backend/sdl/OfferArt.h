#pragma once

#include <string_view>

#include "backend/sdl/ArtPainter.h"

namespace bv {

// The pictures of the special offers, the idle reward and the help after a loss ("offer/..."): the
// packs of gems, coins and energy, the gift and its clock, the booster badges of the level-fail
// offer and the weakened boss.
class OfferArt {
  public:
    static bool Paint(Canvas& c, std::string_view sprite);
};

}  // namespace bv
