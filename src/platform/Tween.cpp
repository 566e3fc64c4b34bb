/*
 * Runs timed changes of node properties or plain values, moved forward by Advance. The public
 * starters pack a capture function and an apply function into a heap-held entry through Add, and
 * return a handle that holds just the owner and an id, looked up again on each use. Advance spends
 * the delay, captures the start value, applies the eased progress and counts loops. Ending a tween
 * only sets its dead flag; the entry stays listed until the sweep at the end of Advance, so
 * indices hold while callbacks run.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/Node.h"

namespace bv {

float ApplyEase(Ease ease, float t) {
    // Pinning progress to 0..1 also keeps the square roots below from a negative argument.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InQuad:
            return t * t;
        case Ease::InOutSine:
            return -(std::cos(std::numbers::pi_v<float> * t) - 1) / 2;
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            // Overshoots before settling: t = 0.8 gives about 1.05, while 0 and 1 still map to 0
            // and 1.
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        }
    }
    return t;
}

// A dead tween counts as not found even before it is swept, so a handle to it quietly does
// nothing.
Tweens::Tween* Tweens::FindTween(std::uint64_t id) {
    for (auto& t : tweens_)
        if (t->id == id && !t->dead) return t.get();
    return nullptr;
}

Tweens::Handle& Tweens::Handle::SetEase(Ease e) {
    if (auto* t = owner_ ? owner_->FindTween(id_) : nullptr) t->ease = e;
    return *this;
}
Tweens::Handle& Tweens::Handle::SetDelay(double seconds) {
    // Set on a running tween, this pauses it for that long; the captured start value is kept.
    if (auto* t = owner_ ? owner_->FindTween(id_) : nullptr) t->delay = SecondsToTicks(seconds);
    return *this;
}
Tweens::Handle& Tweens::Handle::SetLoops(int loops, LoopType type) {
    if (auto* t = owner_ ? owner_->FindTween(id_) : nullptr) {
        // Counts single passes, so Yoyo needs 2 to go there and back once. Zero plays one pass,
        // like 1.
        t->loops = loops;
        t->loopType = type;
    }
    return *this;
}
Tweens::Handle& Tweens::Handle::OnComplete(std::function<void()> f) {
    if (auto* t = owner_ ? owner_->FindTween(id_) : nullptr) t->onComplete = std::move(f);
    return *this;
}
bool Tweens::Handle::IsActive() const {
    return owner_ && owner_->FindTween(id_);
}
void Tweens::Handle::Kill(bool complete) {
    auto* t = owner_ ? owner_->FindTween(id_) : nullptr;
    if (!t) return;
    // Marked dead before the callback, so the handle already reads as inactive inside it. The
    // property stays at the value last applied.
    t->dead = true;
    if (complete && t->onComplete) t->onComplete();
}

Tweens::Handle Tweens::Add(Node* node, double seconds, std::function<void()> begin,
                           std::function<void(float, float)> apply) {
    auto t = std::make_unique<Tween>();
    t->id = nextId_++;
    t->node = node;
    // At least one tick, so a zero or negative length still has a first step, which shows the end
    // value and completes.
    t->duration = std::max<Ticks>(1, SecondsToTicks(seconds));
    t->begin = std::move(begin);
    t->apply = std::move(apply);
    std::uint64_t id = t->id;
    tweens_.push_back(std::move(t));
    return Handle(this, id);
}

Tweens::Handle Tweens::ScaleTo(Node& node, Vec2 to, double seconds) {
    // Shared by both lambdas: the first fills it when the tween really starts, the second reads it
    // on each step. A scale changed during the delay is therefore respected.
    auto from = std::make_shared<Vec2>();
    Node* n = &node;
    return Add(
        n, seconds, [n, from] { *from = n->LocalScale(); },
        [n, from, to](float e, float) { n->SetLocalScale(*from + (to - *from) * e); });
}

Tweens::Handle Tweens::MoveTo(Node& node, Vec2 worldTo, double seconds) {
    auto from = std::make_shared<Vec2>();
    Node* n = &node;
    return Add(
        n, seconds, [n, from] { *from = n->WorldPosition(); },
        [n, from, worldTo](float e, float) { n->SetWorldPosition(*from + (worldTo - *from) * e); });
}

Tweens::Handle Tweens::MoveLocalTo(Node& node, Vec2 localTo, double seconds) {
    auto from = std::make_shared<Vec2>();
    Node* n = &node;
    return Add(
        n, seconds, [n, from] { *from = n->LocalPosition(); },
        [n, from, localTo](float e, float) { n->SetLocalPosition(*from + (localTo - *from) * e); });
}

Tweens::Handle Tweens::FadeTo(Node& node, float alpha, double seconds) {
    auto from = std::make_shared<float>();
    Node* n = &node;
    return Add(
        n, seconds, [n, from] { *from = n->alpha; },
        [n, from, alpha](float e, float) { n->alpha = *from + (alpha - *from) * e; });
}

Tweens::Handle Tweens::PunchScale(Node& node, Vec2 punch, double seconds, int vibrato, float elasticity) {
    auto base = std::make_shared<Vec2>();
    Node* n = &node;
    return Add(
        n, seconds, [n, base] { *base = n->LocalScale(); },
        [n, base, punch, vibrato, elasticity](float, float raw) {
            // A damped oscillation that starts and ends at the resting scale.
            float decay = 1 - raw;
            // Makes vibrato half-waves over the run. With vibrato 10, raw 0.05 is the first peak:
            // wave 1, decay 0.95, so k is 0.95.
            float wave = std::sin(raw * std::numbers::pi_v<float> * static_cast<float>(vibrato));
            // Elasticity scales the swings after the first half-wave only; with vibrato 10 that is
            // from raw 0.1 on.
            float k = wave * decay * (raw < 1.0f / static_cast<float>(vibrato) ? 1.0f : elasticity);
            if (raw >= 1) k = 0;
            n->SetLocalScale(*base + punch * k);
        });
}

Tweens::Handle Tweens::Custom(double seconds, std::function<void(float)> f, Node* boundTo) {
    // There is no start value to capture, so begin is empty. Without boundTo the tween depends on
    // no node's lifetime.
    return Add(boundTo, seconds, nullptr, [f = std::move(f)](float e, float) { f(e); });
}

void Tweens::KillAll(const Node& node) {
    for (auto& t : tweens_)
        if (t->node == &node) t->dead = true;
}

void Tweens::ForgetNode(const Node* node) {
    for (auto& t : tweens_)
        if (t->node == node) {
            t->dead = true;
            // The pointer is about to go stale. Advance tests dead first, so the null is not
            // mistaken for an unbound tween.
            t->node = nullptr;
        }
}

void Tweens::Advance(Ticks dt) {
    // Completion callbacks may start new tweens; those begin on the next step.
    std::size_t count = tweens_.size();
    // Walks by index because a callback may add tweens and reallocate the vector; t itself stays
    // valid, as each entry is its own heap object.
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = tweens_[i].get();
        if (t->dead) continue;
        if (t->node && t->node->IsDestroyed()) {
            t->dead = true;
            continue;
        }
        Ticks step = dt;
        if (t->delay > 0) {
            // Time left over from the delay goes into the animation: delay 3 and dt 5 leave a step
            // of 2.
            Ticks used = std::min(t->delay, step);
            t->delay -= used;
            step -= used;
            if (step <= 0) continue;
        }
        // Runs once per tween, not once per loop, so each pass starts from the same captured
        // value.
        if (!t->started) {
            t->started = true;
            if (t->begin) t->begin();
        }
        t->elapsed += step;
        bool finishedLoop = t->elapsed >= t->duration;
        float raw = finishedLoop ? 1.0f : static_cast<float>(t->elapsed) / static_cast<float>(t->duration);
        // Odd passes of a Yoyo run from 1 down to 0. The easing is applied to the reversed
        // progress, so the way back retraces the same curve.
        bool backwards = t->loopType == LoopType::Yoyo && (t->loopsDone % 2 == 1);
        float shown = backwards ? 1 - raw : raw;
        t->apply(ApplyEase(t->ease, shown), shown);
        if (!finishedLoop) continue;
        ++t->loopsDone;
        if (t->loops < 0 || t->loopsDone < t->loops) {
            // Time beyond the duration is dropped, so one call finishes at most one pass.
            t->elapsed = 0;
            continue;
        }
        // Dead before the callback runs, so its own handle is inactive there and a follow-up tween
        // is independent of it.
        t->dead = true;
        if (t->onComplete) {
            auto f = std::move(t->onComplete);
            f();
        }
    }
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->dead; });
}

}  // namespace bv
