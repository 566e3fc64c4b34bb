#pragma once

#include <string_view>

#include "backend/sdl/ArtPainter.h"

namespace bv {

// The board's answers to a touch: the marks on the positions a held tower may go to ("dropHint":
// "hint/free" or "hint/merge", "/round" on a fire position), the circle of a held tower's range
// ("rangeHint"), and the creation button's veil ("buttonShade": "shade/short" while the energy is
// short, "shade/full" under the word "Full").
class BoardHintArt {
  public:
    static bool IsStyle(std::string_view style);
    // False for a request that is none of these styles.
    static bool Paint(const ArtRequest& request, Canvas& canvas);
};

}  // namespace bv
