/*
 * Resize works out one scale and offset for the canvas, and the conversions both ways then rely on
 * them.
 */
#include "backend/sdl/Letterbox.h"

#include <algorithm>

namespace bv {

void Letterbox::Resize(int outputWidth, int outputHeight) {
    // At least one pixel each way keeps ppu_ above zero, as ToWorld divides by it.
    outW_ = std::max(1, outputWidth);
    outH_ = std::max(1, outputHeight);
    // The tighter side decides: 1080x2400 gives scale 1 and bars of 240 pixels above and below.
    float scale =
        std::min(static_cast<float>(outW_) / kReferenceWidth, static_cast<float>(outH_) / kReferenceHeight);
    w_ = kReferenceWidth * scale;
    h_ = kReferenceHeight * scale;
    x_ = (outW_ - w_) / 2;
    y_ = (outH_ - h_) / 2;
    ppu_ = w_ / kReferenceWidthUnits;
}

Vec2 Letterbox::ToWorld(float pixelX, float pixelY) const {
    return {(pixelX - x_) / ppu_ - kReferenceWidthUnits / 2,
            kReferenceHeightUnits / 2 - (pixelY - y_) / ppu_};
}

Vec2 Letterbox::ToPixels(Vec2 world) const {
    return {x_ + (world.x + kReferenceWidthUnits / 2) * ppu_,
            y_ + (kReferenceHeightUnits / 2 - world.y) * ppu_};
}

bool Letterbox::InsideCanvas(float pixelX, float pixelY) const {
    // The left and top edges count as inside, the right and bottom ones don't.
    return pixelX >= x_ && pixelX < x_ + w_ && pixelY >= y_ && pixelY < y_ + h_;
}

}  // namespace bv
