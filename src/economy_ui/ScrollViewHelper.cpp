/*
 * Passes scroll commands on to a ScrollRect and ignores them while none is set.
 */
#include "economy_ui/ScrollViewHelper.h"

#include "platform/Node.h"
#include "platform/ScrollRect.h"

namespace bv {

void ScrollViewHelper::Awake() {
    // A ScrollRect assigned beforehand is kept; the search runs only when there is none.
    if (!scrollRect) scrollRect = GetNode().GetComponentInChildren<ScrollRect>();
}

void ScrollViewHelper::ScrollTo(float position) {
    if (scrollRect) scrollRect->SetNormalizedPosition(position);
}

void ScrollViewHelper::EnableScrollRect() {
    if (!scrollRect) return;
    scrollRect->SetScrollEnabled(true);
    scrollRect->SetNormalizedPosition(1);
}

void ScrollViewHelper::DisableScrollRect() {
    if (scrollRect) scrollRect->SetScrollEnabled(false);
}

}  // namespace bv
