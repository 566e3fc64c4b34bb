#pragma once

#include "platform/Geometry.h"

namespace bv {

// Fits the 1080x1920 reference canvas into a window of any shape: the canvas keeps its aspect ratio,
// is centred, and the rest of the window becomes bars. Converts between window pixels and world units
// (origin at the canvas centre, y up, 1 unit = 100 reference pixels).
class Letterbox {
  public:
    static constexpr int kReferenceWidth = 1080;
    static constexpr int kReferenceHeight = 1920;

    Letterbox() { Resize(kReferenceWidth, kReferenceHeight); }
    Letterbox(int outputWidth, int outputHeight) { Resize(outputWidth, outputHeight); }
    void Resize(int outputWidth, int outputHeight);

    int OutputWidth() const { return outW_; }
    int OutputHeight() const { return outH_; }
    // The canvas inside the window, in window pixels.
    float CanvasX() const { return x_; }
    float CanvasY() const { return y_; }
    float CanvasWidth() const { return w_; }
    float CanvasHeight() const { return h_; }
    // Window pixels per world unit.
    float PixelsPerUnit() const { return ppu_; }

    Vec2 ToWorld(float pixelX, float pixelY) const;
    // Window pixel of a world point (x right, y down).
    Vec2 ToPixels(Vec2 world) const;
    bool InsideCanvas(float pixelX, float pixelY) const;

  private:
    int outW_ = 0, outH_ = 0;
    float x_ = 0, y_ = 0, w_ = 0, h_ = 0, ppu_ = 0;
};

}  // namespace bv
