#pragma once

namespace bv {

// How a floating text or notice leaves the screen.
enum class PopupMode { Normal = 0, WithSlideUp = 1, ZoomOutIn = 2, MoveUp = 3 };

}  // namespace bv
