#include "platform/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Node.h"
#include "platform/World.h"

namespace bv {

namespace {

// Below this speed (a pixel a second at the reference size) a fling has stopped.
constexpr float kStopSpeed = 0.01f;
// Closer than this to its end, a spring-back is done.
constexpr float kSettled = 0.001f;
// How far back the finger's way is looked at for the speed of a fling.
constexpr double kTrailSeconds = 0.1;

// How far the content follows a finger that pulls it `over` past an end: less and less, never more
// than the viewport's length.
float Rubber(float over, float viewLength) {
    if (viewLength <= 0) return 0;
    float given = (1 - 1 / (std::abs(over) * 0.55f / viewLength + 1)) * viewLength;
    return over < 0 ? -given : given;
}

// A critically damped spring from current to target that takes about smoothTime; velocity carries
// over between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

}  // namespace

Node* ScrollRect::Content() const {
    for (const auto& child : GetNode().Children())
        if (child->name == kContentName && !child->IsDestroyed()) return child.get();
    return nullptr;
}

bool ScrollRect::Vertical() const {
    const Node& n = GetNode();
    return !n.scroll || n.scroll->vertical;
}

float ScrollRect::ViewLength() const {
    return Along(GetNode().size);
}

ScrollRect::Range ScrollRect::CurrentRange() const {
    Node* content = Content();
    const float view = ViewLength();
    if (!content) return {0, 0, false};
    // The content's extent about its own origin, in the viewport's units.
    const float scale = std::abs(Along(content->LocalScale()));
    float lo = 0, hi = 0;
    if (float own = Along(content->size); own > 0) {
        lo = -own / 2;
        hi = own / 2;
    } else {
        lo = std::numeric_limits<float>::max();
        hi = std::numeric_limits<float>::lowest();
        for (const auto& child : content->Children()) {
            if (!child->ActiveSelf() || child->IsDestroyed()) continue;
            const float at = Along(child->LocalPosition());
            const float half = Along(child->size) * std::abs(Along(child->LocalScale())) / 2;
            lo = std::min(lo, at - half);
            hi = std::max(hi, at + half);
        }
        if (lo > hi) lo = hi = 0;
    }
    lo *= scale;
    hi *= scale;
    Range r{-view / 2 - lo, view / 2 - hi, hi - lo > view + kSettled};
    if (!r.scrolls) {
        // Content that fits rests at its start: the top, or the left.
        const float rest = Vertical() ? r.atOne : r.atZero;
        r.atZero = r.atOne = rest;
    }
    return r;
}

float ScrollRect::ContentPosition() const {
    Node* content = Content();
    return content ? Along(content->LocalPosition()) : 0;
}

void ScrollRect::MoveContent(float position) {
    Node* content = Content();
    if (!content) return;
    Vec2 p = content->LocalPosition();
    (Vertical() ? p.y : p.x) = position;
    content->SetLocalPosition(p);
}

float ScrollRect::PointerAlong(Vec2 world) const {
    const Node& n = GetNode();
    const float scale = Along(n.WorldScale());
    const float local = Along(world - n.WorldPosition());
    return scale != 0 ? local / scale : local;
}

float ScrollRect::Overshoot(const Range& range, float position) {
    if (position < range.Low()) return position - range.Low();
    if (position > range.High()) return position - range.High();
    return 0;
}

float ScrollRect::NormalizedPosition() const {
    const Range r = CurrentRange();
    if (!r.scrolls) return Vertical() ? 1.0f : 0.0f;
    return std::clamp((ContentPosition() - r.atZero) / (r.atOne - r.atZero), 0.0f, 1.0f);
}

void ScrollRect::SetNormalizedPosition(float position) {
    const Range r = CurrentRange();
    const float n = std::clamp(position, 0.0f, 1.0f);
    const float at = r.atZero + (r.atOne - r.atZero) * n;
    velocity_ = 0;
    MoveContent(at);
    WriteBack();
}

void ScrollRect::SetScrollEnabled(bool on) {
    enabled = on;
    velocity_ = 0;
    dragging_ = false;
}

void ScrollRect::WriteBack() {
    Node& n = GetNode();
    if (!n.scroll) n.scroll = ScrollPart{};
    n.scroll->normalizedPosition = NormalizedPosition();
    synced_ = n.scroll->normalizedPosition;
}

int ScrollRect::PageCount() const {
    Node* content = Content();
    int n = 0;
    if (content)
        for (const auto& child : content->Children()) n += child->ActiveSelf() && !child->IsDestroyed();
    return n;
}

float ScrollRect::PagePosition(int page) const {
    const int pages = PageCount();
    float n = pages > 1 ? static_cast<float>(page) / static_cast<float>(pages - 1) : 0.0f;
    if (pagesRightToLeft) n = 1 - n;
    const Range r = CurrentRange();
    return r.atZero + (r.atOne - r.atZero) * std::clamp(n, 0.0f, 1.0f);
}

int ScrollRect::NearestPage(float position) const {
    const int pages = PageCount();
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < pages; ++i)
        if (float d = std::abs(PagePosition(i) - position); d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    return best;
}

void ScrollRect::ChangePage(int page) {
    const int pages = PageCount();
    page = std::clamp(page, 0, std::max(0, pages - 1));
    const bool changed = page != page_;
    page_ = page;
    if (changed && onPageChanged) onPageChanged(page);
}

void ScrollRect::SetPage(int page) {
    const int pages = PageCount();
    page = std::clamp(page, 0, std::max(0, pages - 1));
    snapping_ = false;
    velocity_ = 0;
    MoveContent(PagePosition(page));
    WriteBack();
    const bool changed = page != page_;
    page_ = page;
    // The first page shown is news too: whoever listens sets itself up from it.
    if ((changed || !pageShown_) && onPageChanged) onPageChanged(page);
    pageShown_ = true;
}

void ScrollRect::GoToPage(int page) {
    velocity_ = 0;
    snapping_ = true;
    ChangePage(page);
}

void ScrollRect::Start() {
    Node& n = GetNode();
    SetNormalizedPosition(n.scroll ? n.scroll->normalizedPosition : 1.0f);
}

void ScrollRect::OnInitializePotentialDrag(const PointerEvent&) {
    // A finger on a flying list holds it.
    velocity_ = 0;
}

void ScrollRect::OnBeginDrag(const PointerEvent& event) {
    dragging_ = true;
    velocity_ = 0;
    trail_.clear();
    trail_.push_back({GetWorld().TimeSeconds(), ContentPosition()});
    // The drag counts from where the finger went down, so the content does not lag by the
    // threshold the pointer had to travel first.
    pointerStart_ = PointerAlong(event.pressPosition);
    contentStart_ = ContentPosition();
    OnDrag(event);
}

void ScrollRect::OnDrag(const PointerEvent& event) {
    if (!dragging_) return;
    const Range r = CurrentRange();
    float at = contentStart_ + PointerAlong(event.position) - pointerStart_;
    if (float over = Overshoot(r, at); over != 0) at = at - over + Rubber(over, ViewLength());
    MoveContent(at);
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
    if (!snapToPages) return;
    // Where a fling would carry the content in a quarter of a second decides the page, one page on
    // at most: a flick turns one page, a slow drag settles on the nearest.
    const float at = ContentPosition();
    int target = NearestPage(at + velocity_ * 0.25f);
    target = std::clamp(target, page_ - 1, page_ + 1);
    velocity_ = 0;
    snapping_ = true;
    ChangePage(target);
}

void ScrollRect::LateUpdate() {
    Node& n = GetNode();
    if (n.scroll && n.scroll->normalizedPosition != synced_)
        SetNormalizedPosition(n.scroll->normalizedPosition);
    const float dt = static_cast<float>(TicksToSeconds(GetWorld().FrameTicks()));
    if (dt <= 0) return;
    const Range r = CurrentRange();
    float at = ContentPosition();
    if (snapToPages && snapping_ && !dragging_) {
        const float target = PagePosition(page_);
        at = SmoothDamp(at, target, velocity_, 0.12f, dt);
        if (std::abs(at - target) < kSettled) {
            at = target;
            velocity_ = 0;
            snapping_ = false;
        }
        MoveContent(at);
    } else if (dragging_) {
        // The fling's speed is the finger's over the last moments: a finger that stood still
        // before it let go flings nothing.
        const double now = GetWorld().TimeSeconds();
        trail_.push_back({now, at});
        while (trail_.size() > 2 && trail_[1].time <= now - kTrailSeconds) trail_.pop_front();
        const Sample& from = trail_.front();
        velocity_ = inertia && now > from.time ? static_cast<float>((at - from.at) / (now - from.time)) : 0;
    } else if (float over = Overshoot(r, at); over != 0) {
        at = SmoothDamp(at, at - over, velocity_, elasticity, dt);
        if (std::abs(Overshoot(r, at)) < kSettled) {
            at -= Overshoot(r, at);
            velocity_ = 0;
        }
        MoveContent(at);
    } else if (velocity_ != 0) {
        velocity_ = inertia ? velocity_ * std::pow(decelerationRate, dt) : 0;
        if (std::abs(velocity_) < kStopSpeed) velocity_ = 0;
        at += velocity_ * dt;
        MoveContent(at);
    }
    WriteBack();
}

}  // namespace bv
