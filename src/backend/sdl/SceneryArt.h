#pragma once

#include <vector>

#include "backend/sdl/Canvas.h"

namespace bv {

// The ground of an area and the road its enemies walk.
class SceneryArt {
  public:
    static void Background(Canvas& c, int area);
    // points: the road's centre line in canvas pixels; unit: pixels per world unit.
    static void Road(Canvas& c, const std::vector<Vec2>& points, float unit, int area);
};

}  // namespace bv
