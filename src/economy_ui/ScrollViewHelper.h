#pragma once

#include "platform/Component.h"

namespace bv {

class ScrollRect;

// Put on a scroll view (the shop, the cards) for the game to move it: its scroll is the ScrollRect
// on its node or the first one below it.
class ScrollViewHelper : public Component {
  public:
    ScrollRect* scrollRect = nullptr;

    // The vertical position: 1 shows the top, 0 the bottom.
    void ScrollTo(float position);
    // Scrolling on, and back to the top.
    void EnableScrollRect();
    // Scrolling off: the view stands where it is.
    void DisableScrollRect();

    void Awake() override;
};

}  // namespace bv
