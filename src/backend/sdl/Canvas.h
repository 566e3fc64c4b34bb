#pragma once

#include <functional>
#include <vector>

#include "platform/Geometry.h"

struct SDL_Surface;

namespace bv {

// How a shape is filled: a flat colour or a vertical gradient between the shape's top and bottom
// rows; `soft` widens the anti-aliased edge (a few pixels make a soft shadow or glow).
struct Paint {
    Color top{1, 1, 1, 1};
    Color bottom{1, 1, 1, 1};
    float soft = 1.0f;
    static Paint Flat(Color c) { return {c, c, 1.0f}; }
    static Paint Gradient(Color top, Color bottom) { return {top, bottom, 1.0f}; }
    static Paint Blur(Color c, float px) { return {c, c, px}; }
};

// A picture painted in memory from anti-aliased shapes, later turned into a texture. Coordinates are
// pixels, x right, y down. Edges get exact coverage from each shape's signed distance, and layers
// are composited with premultiplied alpha, so translucent edges stay clean on a transparent canvas.
class Canvas {
  public:
    Canvas(int width, int height);
    int Width() const { return w_; }
    int Height() const { return h_; }

    // A plain rectangle (the ground's gradient): no edge to smooth.
    void Rect(float x, float y, float w, float h, const Paint& paint);
    void Circle(float cx, float cy, float r, const Paint& paint);
    void Ring(float cx, float cy, float r, float thickness, const Paint& paint);
    void Ellipse(float cx, float cy, float rx, float ry, const Paint& paint);
    void RoundRect(float x, float y, float w, float h, float radius, const Paint& paint);
    void RoundRectOutline(float x, float y, float w, float h, float radius, float thickness,
                          const Paint& paint);
    // Any simple polygon (even-odd rule); `round` grows it by that many pixels with rounded corners.
    void Polygon(const std::vector<Vec2>& points, const Paint& paint, float round = 0);
    // A thick line with round ends and joints along the points.
    void Stroke(const std::vector<Vec2>& points, float halfWidth, const Paint& paint);
    // Regular star / polygon helpers: n points at radius r (and inner radius for stars).
    static std::vector<Vec2> RegularPolygon(float cx, float cy, float r, int n, float rotationDeg = 0);
    static std::vector<Vec2> Star(float cx, float cy, float rOuter, float rInner, int n,
                                  float rotationDeg = 0);

    // The general form: fills where sdf(x, y) < 0 with a soft edge. bounds: x0, y0, x1, y1, widened
    // by the edge unless exact (then neighbouring fills never overlap).
    void Fill(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
              const Paint& paint, bool exact = false);

    // Lays another picture over this one with its top-left corner at (x, y): a picture made of
    // other pictures (a tower standing on its slot).
    void Draw(const Canvas& picture, int x, int y);

    // Straight-alpha ARGB8888 pixels (of a part of the canvas); the caller frees the surface.
    SDL_Surface* ToSurface() const { return ToSurface(0, 0, w_, h_); }
    SDL_Surface* ToSurface(int x, int y, int w, int h) const;
    // Fades the whole picture (a translucent shape baked once instead of blended at every draw).
    void MultiplyAlpha(float k);
    // Whether a part of the canvas shows anything, and whether it is fully opaque.
    bool AnyVisible(int x, int y, int w, int h) const;
    bool AllOpaque(int x, int y, int w, int h) const;
    // The smallest box holding every visible pixel (w = 0 when there is none).
    struct Box {
        int x, y, w, h;
    };
    Box VisibleBounds() const;
    // Premultiplied RGBA of one pixel (tests).
    Color At(int x, int y) const;

  private:
    int w_, h_;
    std::vector<float> px_;  // premultiplied r, g, b, a
};

}  // namespace bv
