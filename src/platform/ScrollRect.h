#pragma once

#include <deque>
#include <functional>

#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Pointer.h"

namespace bv {

// A scroll view. Its node is the viewport: the box of its `size`, which also clips what is drawn and
// what can be touched of the content. Its child named "content" is what moves. The content's extent
// along the axis is its own `size` when it has one there, else the span of its active children's
// boxes. The node's `scroll` part says the axis and holds the normalised position (vertical: 1 =
// the content's top at the viewport's top, 0 = its bottom at the bottom; horizontal: 0 = left,
// 1 = right); writing the part moves the content at the next LateUpdate, and every move of the
// content is written back to it.
//
// A drag moves the content with the finger; let go with speed it flies on and slows down; past an
// end it gives with a rubber feel while held and springs back when let go. A drag that starts on a
// button inside the content scrolls and does not click it (the pointer hands such drags to the
// nearest handler above the button); a tap that stays under the drag threshold still clicks.
// Switched off (SetScrollEnabled(false)) it stands still and hears nothing.
class ScrollRect : public Component, public PointerHandler {
  public:
    static constexpr const char* kContentName = "content";
    // The share of a fling's speed left after one second.
    float decelerationRate = 0.135f;
    // How long an overshoot takes to spring back, in seconds.
    float elasticity = 0.1f;
    bool inertia = true;

    // Paging ("snap": true in the layout): the content's active children are pages, one viewport
    // long each; a drag let go settles on a page: the one the fling points to (at most one page
    // on), or the nearest. `pagesRightToLeft` puts page 0 at the right end, as Persian reads.
    bool snapToPages = false;
    bool pagesRightToLeft = false;
    // Told the new page's index whenever the page changes (a settled drag, SetPage, GoToPage).
    std::function<void(int)> onPageChanged;
    int PageCount() const;
    int CurrentPage() const { return page_; }
    // Shows the page at once.
    void SetPage(int page);
    // Glides to the page.
    void GoToPage(int page);

    Node* Content() const;
    // Where the content stands, from 0 to 1 (see above); the resting end when the content fits.
    float NormalizedPosition() const;
    // Puts the content at that position (clamped to 0..1) and stops any fling.
    void SetNormalizedPosition(float position);
    // Off: drags and flings stop at once and the content stays where it is until switched on.
    void SetScrollEnabled(bool on);
    bool ScrollEnabled() const { return enabled; }
    // The fling's speed along the axis, in viewport units a second.
    float Velocity() const { return velocity_; }
    bool Dragging() const { return dragging_; }

    void Start() override;
    void OnInitializePotentialDrag(const PointerEvent& event) override;
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;

  private:
    void LateUpdate() override;

    struct Range {
        float atZero, atOne;  // content positions at normalised 0 and 1
        bool scrolls;         // the content is longer than the viewport
        float Low() const { return atZero < atOne ? atZero : atOne; }
        float High() const { return atZero < atOne ? atOne : atZero; }
    };
    bool Vertical() const;
    float Along(Vec2 v) const { return Vertical() ? v.y : v.x; }
    float ViewLength() const;
    Range CurrentRange() const;
    float ContentPosition() const;
    void MoveContent(float position);
    // What the pointer's world point is along the axis in the viewport's own units.
    float PointerAlong(Vec2 world) const;
    // How far past the nearer end a position lies (0 inside the range).
    static float Overshoot(const Range& range, float position);
    void WriteBack();
    float PagePosition(int page) const;
    int NearestPage(float position) const;
    void ChangePage(int page);

    float velocity_ = 0;
    bool dragging_ = false;
    float pointerStart_ = 0, contentStart_ = 0;
    // Where the content stood at the frames of the drag, the oldest just before the last 0.1 s.
    struct Sample {
        double time;
        float at;
    };
    std::deque<Sample> trail_;
    // The part's value as last written here; another value there was written from outside.
    float synced_ = -1;
    int page_ = 0;
    bool snapping_ = false;
    bool pageShown_ = false;
};

}  // namespace bv
