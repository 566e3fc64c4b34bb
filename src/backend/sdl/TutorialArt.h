#pragma once

#include <algorithm>

#include "backend/sdl/Canvas.h"

namespace bv {

// The tutorial's pictures: the pointing hand, the spotlight over the control it points at, the
// caption's box and the pictures of its lessons.
class TutorialArt {
  public:
    // The pointing hand, its fingertip at the middle of the canvas and the hand below and to the
    // right of it, so the tip stays on its target however the node is flipped. Pressed, it is
    // smaller, darker and down on the ground (its shadow under it).
    static void Hand(Canvas& c, bool pressed);
    // The pressed hand's size against the hovering one.
    static constexpr float kPressedHand = 0.9f;
    // The ring a fingertip leaves on the glass when it presses.
    static void Ripple(Canvas& c);
    // The shade around the spotlight, the middle piece of a screen-wide shade: the shade's colour at
    // the canvas's rim, clear in the lit box in the middle (the canvas less `feather` pixels on every
    // side), and fading in between.
    static void ShadeAroundSpot(Canvas& c, Color shade, float feather);
    // The soft light inside the lit box, in the node's colour.
    static void SpotGlow(Canvas& c, Color color, float unit);
    // The bright ring around the lit control, just inside its box.
    static void HighlightRing(Canvas& c, float unit);
    static void CaptionBack(Canvas& c);
    // A fire position with a tower standing on it.
    static void FirePosition(Canvas& c);
    // Two equal towers and an arrow to the stronger one they merge into.
    static void Reminder(Canvas& c);

    // The corner radius of a lit box: a round spot for a square control, a rounded one for a wide
    // button (whose corners a pill would cut).
    static float SpotRadius(float w, float h) { return 0.3f * std::min(w, h); }
};

}  // namespace bv
