#pragma once

#include <string>
#include <vector>

#include "backend/sdl/Canvas.h"

namespace bv {

enum class ArtState { Normal, Pressed, Disabled };

// What one node asks to be drawn as, in the pixel size it takes on screen now.
struct ArtRequest {
    std::string sprite;  // image sprite id ("tower/Poison/2"), may be empty
    std::string style;   // the node's drawing hint ("button", "panel")
    int width = 0, height = 0;
    Color color{1, 1, 1, 1};  // the node's colour (its alpha is in `opacity`)
    float opacity = 1;        // baked into the picture: translucent shapes then draw without blending cost
    ArtState state = ArtState::Normal;
    int variant = 0;  // style-specific detail: bar at the top, the filled part of a bar, a spot's feather
    std::vector<Vec2> points;              // a road's path, in canvas pixels
    std::vector<std::vector<Vec2>> roads;  // roads painted into a ground picture, in its pixels
    float unit = 100;                      // pixels per world unit now
    int area = 1;                          // the area the node belongs to (ground and road colours)
    std::string Key() const;
};

// The painters of every picture the game shows. No image files ship with the game: everything is
// drawn from shapes, once per size, and kept as a texture.
class ArtPainter {
  public:
    // Paints the request; false when no painter knows it (the fallback was painted instead).
    static bool Paint(const ArtRequest& request, Canvas& canvas);
    // Pictures with their own colours take the node colour as a tint; shapes painted in the node's
    // colour (buttons, panels, the fallback) have it baked in.
    static bool TintedByNodeColor(const ArtRequest& request);
    // Bars drawn in two layers: the track and the filled part (cropped to the fill when drawn).
    static bool IsFillBar(const std::string& sprite, const std::string& style);
    // A health bar has its own back node: only the filled part is drawn.
    static bool FillOnly(const std::string& sprite, const std::string& style);
    // Styles that are a shape of their own, whatever picture the node names.
    static bool IsShapeStyle(const std::string& style);
    // Pictures mostly empty (the hand, whose fingertip is its middle): kept without their margins,
    // so drawing them blends only the part that shows.
    static bool Sparse(const ArtRequest& request) { return request.sprite == "tutorial/hand"; }
    static void PaintFallback(const ArtRequest& request, Canvas& canvas);
};

}  // namespace bv
