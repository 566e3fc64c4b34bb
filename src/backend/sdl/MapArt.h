#pragma once

#include <string_view>

#include "backend/sdl/Canvas.h"

namespace bv {

// The pictures of the loader and the area map: the splash, the map's sky, one landscape card per
// area (its ground and road colours, a winding road up to the area's keep), the lock of an area not
// yet open and the update sign.
class MapArt {
  public:
    // Paints the sprite when it is one of these ("splash/art", "map/sky", "map/area3",
    // "map/lock", "map/update"); false otherwise.
    static bool Paint(Canvas& c, std::string_view sprite);
    static void Splash(Canvas& c);
    static void Sky(Canvas& c);
    static void AreaCard(Canvas& c, int area);
    static void Lock(Canvas& c);
    static void UpdateSign(Canvas& c);
};

}  // namespace bv
