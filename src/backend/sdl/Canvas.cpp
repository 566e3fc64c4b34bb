/*
 * Rasterises shapes into a buffer of floats and converts the result to an SDL surface. Most shapes
 * reduce themselves to a bounding box and a signed distance, negative inside, which Fill turns
 * into coverage and blends over what is already there. Rect needs no distance, Stroke runs a pass
 * of its own, and Draw lays one finished canvas over another with the same blend. Calls stack in
 * order, later ones on top, and drawing is clipped to the canvas, so a shape may hang over its
 * edge. Colours arrive with straight alpha, are multiplied by it while blending, and are divided
 * by it again in ToSurface.
 */
#include "backend/sdl/Canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace bv {

namespace {

float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Projects the point onto the line and clamps the result to the segment, which gives the round
// ends Stroke relies on. From (0,0)-(10,0) to (13,4), t is 1.3, clamped to 1, and the distance is
// 5. A segment of zero length takes t = 0 instead of dividing by zero.
float SegmentDistance(float px, float py, Vec2 a, Vec2 b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? Clamp01(((px - a.x) * dx + (py - a.y) * dy) / len2) : 0;
    float ex = px - (a.x + dx * t), ey = py - (a.y + dy * t);
    return std::sqrt(ex * ex + ey * ey);
}

// Measures to a box shrunk by r, then takes r off, which rounds the corners. With hw = hh = 10 and
// r = 2, a point offset (11,12) from the centre gives q = (3,4) and distance 5 - 2 = 3; the centre
// gives -10. r must not exceed hw or hh, so callers clamp it.
float RoundBoxDistance(float px, float py, float cx, float cy, float hw, float hh, float r) {
    float qx = std::abs(px - cx) - (hw - r), qy = std::abs(py - cy) - (hh - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

}  // namespace

// A size below 1 becomes 1, so the buffer is not empty. The cast comes first so that the product
// is computed in size_t rather than int.
Canvas::Canvas(int width, int height)
    : w_(std::max(1, width)), h_(std::max(1, height)), px_(static_cast<std::size_t>(w_) * h_ * 4, 0.0f) {}

void Canvas::Fill(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
                  const Paint& paint, bool exact) {
    // Coverage reaches zero half of `soft` outside the outline, so this margin holds the whole
    // edge.
    float pad = exact ? 0 : paint.soft + 1;
    int ix0 = std::max(0, static_cast<int>(std::floor(x0 - pad)));
    int iy0 = std::max(0, static_cast<int>(std::floor(y0 - pad)));
    int ix1 = std::min(w_, static_cast<int>(std::ceil(x1 + pad)));
    int iy1 = std::min(h_, static_cast<int>(std::ceil(y1 + pad)));
    // The gradient runs over the unpadded height, so rows in the margin keep the end colours. At
    // least 1 avoids dividing by zero.
    float span = std::max(1.0f, y1 - y0);
    // The floor keeps the division below finite when a paint has soft = 0.
    float soft = std::max(0.5f, paint.soft);
    for (int y = iy0; y < iy1; ++y) {
        float t = Clamp01((y + 0.5f - y0) / span);
        Color c{paint.top.r + (paint.bottom.r - paint.top.r) * t,
                paint.top.g + (paint.bottom.g - paint.top.g) * t,
                paint.top.b + (paint.bottom.b - paint.top.b) * t,
                paint.top.a + (paint.bottom.a - paint.top.a) * t};
        float* row = &px_[(static_cast<std::size_t>(y) * w_) * 4];
        for (int x = ix0; x < ix1; ++x) {
            float d = sdf(x + 0.5f, y + 0.5f);
            // The outline itself gets half coverage. With soft = 1, d = -0.5 is full, d = 0.25
            // gives 0.25 and d = 0.5 gives nothing.
            float cover = Clamp01(0.5f - d / soft);
            if (cover <= 0) continue;
            float a = c.a * cover;
            float* p = row + x * 4;
            // Half-transparent white over opaque black gives colour 0.5 and alpha 0.5 + 1 * 0.5 =
            // 1.
            float keep = 1 - a;
            p[0] = c.r * a + p[0] * keep;
            p[1] = c.g * a + p[1] * keep;
            p[2] = c.b * a + p[2] * keep;
            p[3] = a + p[3] * keep;
        }
    }
}

// Touched pixels are painted in full, and `soft` is ignored: x = 1.5 with w = 2 fills columns 1 to
// 3. Two rectangles meeting inside a pixel therefore both paint it.
void Canvas::Rect(float x, float y, float w, float h, const Paint& paint) {
    int ix0 = std::max(0, static_cast<int>(std::floor(x))),
        iy0 = std::max(0, static_cast<int>(std::floor(y)));
    int ix1 = std::min(w_, static_cast<int>(std::ceil(x + w))),
        iy1 = std::min(h_, static_cast<int>(std::ceil(y + h)));
    float span = std::max(1.0f, h);
    for (int yy = iy0; yy < iy1; ++yy) {
        float t = Clamp01((yy + 0.5f - y) / span);
        float a = paint.top.a + (paint.bottom.a - paint.top.a) * t, keep = 1 - a;
        float r = (paint.top.r + (paint.bottom.r - paint.top.r) * t) * a;
        float g = (paint.top.g + (paint.bottom.g - paint.top.g) * t) * a;
        float b = (paint.top.b + (paint.bottom.b - paint.top.b) * t) * a;
        float* p = &px_[(static_cast<std::size_t>(yy) * w_ + ix0) * 4];
        for (int xx = ix0; xx < ix1; ++xx, p += 4) {
            p[0] = r + p[0] * keep;
            p[1] = g + p[1] * keep;
            p[2] = b + p[2] * keep;
            p[3] = a + p[3] * keep;
        }
    }
}

void Canvas::Circle(float cx, float cy, float r, const Paint& paint) {
    Fill(
        cx - r, cy - r, cx + r, cy + r, [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; },
        paint);
}

// r is the middle of the band: r = 10 with thickness 4 covers radii 8 to 12.
void Canvas::Ring(float cx, float cy, float r, float thickness, const Paint& paint) {
    float half = thickness / 2;
    Fill(
        cx - r - half, cy - r - half, cx + r + half, cy + r + half,
        [=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - r) - half; }, paint);
}

void Canvas::Ellipse(float cx, float cy, float rx, float ry, const Paint& paint) {
    // Scaled-circle distance: exact enough for the soft edge of a one-pixel rim.
    float k = std::min(rx, ry);
    Fill(
        cx - rx, cy - ry, cx + rx, cy + ry,
        [=](float x, float y) {
            // Both radii divide, so neither may be zero. Scaling by the smaller one makes the edge
            // softer at the long ends: with rx = 20 and ry = 10, one pixel beyond the long end
            // measures 0.5.
            float nx = (x - cx) / rx, ny = (y - cy) / ry;
            return (std::sqrt(nx * nx + ny * ny) - 1) * k;
        },
        paint);
}

void Canvas::RoundRect(float x, float y, float w, float h, float radius, const Paint& paint) {
    float hw = w / 2, hh = h / 2, cx = x + hw, cy = y + hh;
    // A radius too large for the box becomes half its shorter side, giving a pill: 40 by 10 with
    // radius 20 uses 5.
    float r = std::clamp(radius, 0.0f, std::min(hw, hh));
    Fill(
        x, y, x + w, y + h, [=](float px, float py) { return RoundBoxDistance(px, py, cx, cy, hw, hh, r); },
        paint);
}

void Canvas::RoundRectOutline(float x, float y, float w, float h, float radius, float thickness,
                              const Paint& paint) {
    float hw = w / 2, hh = h / 2, cx = x + hw, cy = y + hh;
    float r = std::clamp(radius, 0.0f, std::min(hw, hh));
    // The line is centred on the box's edge, so half of it lies outside and the bounds grow by
    // that much.
    float half = thickness / 2;
    Fill(
        x - half, y - half, x + w + half, y + h + half,
        [=](float px, float py) { return std::abs(RoundBoxDistance(px, py, cx, cy, hw, hh, r)) - half; },
        paint);
}

void Canvas::Polygon(const std::vector<Vec2>& pts, const Paint& paint, float round) {
    if (pts.size() < 3) return;
    float x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (auto p : pts) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    auto sdf = [&pts, round](float x, float y) {
        float best = 1e9f;
        bool inside = false;
        std::size_t n = pts.size();
        // j starts at the last point, so the closing edge is included and callers need not repeat
        // the first point.
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            Vec2 a = pts[j], b = pts[i];
            best = std::min(best, SegmentDistance(x, y, a, b));
            // Counts the edges crossed by a ray to the right; an odd count means inside. The first
            // test also rejects horizontal edges, so b.y - a.y is not zero in the division.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return (inside ? -best : best) - round;
    };
    Fill(x0 - round, y0 - round, x1 + round, y1 + round, sdf, paint);
}

void Canvas::Stroke(const std::vector<Vec2>& pts, float halfWidth, const Paint& paint) {
    if (pts.empty()) return;
    if (pts.size() == 1) {
        Circle(pts[0].x, pts[0].y, halfWidth, paint);
        return;
    }
    // Each pixel near the line is visited once (translucent strokes must not darken where segments
    // meet) and measured only against the segments whose reach covers it.
    float reach = halfWidth + paint.soft + 1;
    struct Box {
        int x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        Vec2 a = pts[i - 1], b = pts[i];
        boxes.push_back({std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - reach))),
                         std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - reach))),
                         std::min(w_, static_cast<int>(std::ceil(std::max(a.x, b.x) + reach))),
                         std::min(h_, static_cast<int>(std::ceil(std::max(a.y, b.y) + reach)))});
    }
    // A pixel is marked even when it turns out uncovered, because its first visit already measures
    // the nearest of the segments that reach it.
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(w_) * h_, 0);
    float soft = std::max(0.5f, paint.soft);
    float y0 = 1e9f, y1 = -1e9f;
    // The gradient spans the whole stroke, so the colour does not jump between segments.
    for (auto p : pts) y0 = std::min(y0, p.y - halfWidth), y1 = std::max(y1, p.y + halfWidth);
    float span = std::max(1.0f, y1 - y0);
    for (const Box& box : boxes) {
        for (int y = box.y0; y < box.y1; ++y) {
            float t = Clamp01((y + 0.5f - y0) / span);
            Color c{paint.top.r + (paint.bottom.r - paint.top.r) * t,
                    paint.top.g + (paint.bottom.g - paint.top.g) * t,
                    paint.top.b + (paint.bottom.b - paint.top.b) * t,
                    paint.top.a + (paint.bottom.a - paint.top.a) * t};
            for (int x = box.x0; x < box.x1; ++x) {
                std::size_t idx = static_cast<std::size_t>(y) * w_ + x;
                if (seen[idx]) continue;
                seen[idx] = 1;
                float best = 1e9f;
                for (std::size_t k = 0; k < boxes.size(); ++k) {
                    const Box& o = boxes[k];
                    // Box k belongs to the segment from pts[k] to pts[k + 1]. Boxes clipped to
                    // nothing stay in the list to keep that pairing.
                    if (x < o.x0 || x >= o.x1 || y < o.y0 || y >= o.y1) continue;
                    best = std::min(best, SegmentDistance(x + 0.5f, y + 0.5f, pts[k], pts[k + 1]));
                }
                float cover = Clamp01(0.5f - (best - halfWidth) / soft);
                if (cover <= 0) continue;
                float a = c.a * cover, keep = 1 - a;
                float* p = &px_[idx * 4];
                p[0] = c.r * a + p[0] * keep;
                p[1] = c.g * a + p[1] * keep;
                p[2] = c.b * a + p[2] * keep;
                p[3] = a + p[3] * keep;
            }
        }
    }
}

// With y down, -90 puts the first point at the top and the rest follow clockwise: n = 4 gives top,
// right, bottom, left.
std::vector<Vec2> Canvas::RegularPolygon(float cx, float cy, float r, int n, float rotationDeg) {
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i) {
        float a = (rotationDeg - 90 + 360.0f * i / n) * 3.14159265f / 180;
        out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return out;
}

// Even points are tips and odd ones notches, 180 / n degrees apart, so n = 4 returns 8 points.
std::vector<Vec2> Canvas::Star(float cx, float cy, float rOuter, float rInner, int n, float rotationDeg) {
    std::vector<Vec2> out;
    for (int i = 0; i < 2 * n; ++i) {
        float a = (rotationDeg - 90 + 180.0f * i / n) * 3.14159265f / 180;
        float r = i % 2 ? rInner : rOuter;
        out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return out;
}

void Canvas::Draw(const Canvas& picture, int x, int y) {
    // Skips what falls outside either canvas: y = -3 starts at the picture's row 3.
    for (int sy = std::max(0, -y); sy < std::min(picture.h_, h_ - y); ++sy) {
        const float* in = &picture.px_[static_cast<std::size_t>(sy) * picture.w_ * 4];
        float* out = &px_[static_cast<std::size_t>(sy + y) * w_ * 4];
        for (int sx = std::max(0, -x); sx < std::min(picture.w_, w_ - x); ++sx) {
            const float* p = in + sx * 4;
            float* q = out + (sx + x) * 4;
            float keep = 1 - p[3];
            // The picture's colours already carry their alpha, so they are added without
            // multiplying again.
            for (int k = 0; k < 4; ++k) q[k] = p[k] + q[k] * keep;
        }
    }
}

Color Canvas::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return {0, 0, 0, 0};
    const float* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// k belongs in 0..1; an alpha above 1 would make `keep` negative in a later Draw.
void Canvas::MultiplyAlpha(float k) {
    for (auto& v : px_) v *= k;  // premultiplied: colour and alpha scale together
}

bool Canvas::AnyVisible(int x0, int y0, int w, int h) const {
    for (int y = std::max(0, y0); y < std::min(h_, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(w_, x0 + w); ++x)
            if (px_[(static_cast<std::size_t>(y) * w_ + x) * 4 + 3] > 0.002f) return true;
    return false;
}

// Parts outside the canvas are ignored, so an area wholly outside counts as opaque here but as not
// visible in AnyVisible.
bool Canvas::AllOpaque(int x0, int y0, int w, int h) const {
    for (int y = std::max(0, y0); y < std::min(h_, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(w_, x0 + w); ++x)
            if (px_[(static_cast<std::size_t>(y) * w_ + x) * 4 + 3] < 0.998f) return false;
    return true;
}

Canvas::Box Canvas::VisibleBounds() const {
    int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
    for (int y = 0; y < h_; ++y) {
        const float* row = &px_[static_cast<std::size_t>(y) * w_ * 4];
        for (int x = 0; x < w_; ++x) {
            if (row[x * 4 + 3] <= 0.0005f) continue;  // what ToSurface writes as transparent
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return {0, 0, 0, 0};
    // The maxima are inclusive, hence the 1: columns 3 to 5 are 3 wide.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The area is trimmed to the canvas, and null comes back when SDL cannot create the surface.
SDL_Surface* Canvas::ToSurface(int x0, int y0, int w, int h) const {
    x0 = std::clamp(x0, 0, w_);
    y0 = std::clamp(y0, 0, h_);
    w = std::clamp(w, 1, w_ - x0);
    h = std::clamp(h, 1, h_ - y0);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y) {
        // SDL may pad rows, so each one is found by pitch rather than by width.
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                              static_cast<std::size_t>(y) * s->pitch);
        const float* in = &px_[(static_cast<std::size_t>(y + y0) * w_ + x0) * 4];
        for (int x = 0; x < w; ++x, in += 4) {
            float a = in[3];
            // Also keeps the division below away from a zero alpha.
            if (a <= 0.0005f) {
                out[x] = 0;
                continue;
            }
            // Back to straight alpha, the form the renderer blends.
            auto ch = [a](float v) { return static_cast<Uint32>(std::lround(Clamp01(v / a) * 255)); };
            // A stored red of 0.25 under alpha 0.5 comes out as red 128, alpha 128.
            Uint32 A = static_cast<Uint32>(std::lround(Clamp01(a) * 255));
            out[x] = (A << 24) | (ch(in[0]) << 16) | (ch(in[1]) << 8) | ch(in[2]);
        }
    }
    return s;
}

}  // namespace bv
