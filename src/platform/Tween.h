#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Time.h"

namespace bv {

class Node;

enum class Ease { Linear, OutCirc, InCirc, OutQuad, InQuad, InOutSine, OutBack };
float ApplyEase(Ease ease, float t);

enum class LoopType { Restart, Yoyo };

// Animates node properties over game time. A tween whose node is destroyed stops without calling
// its completion.
class Tweens {
public:
    class Handle {
    public:
        Handle() = default;
        Handle& SetEase(Ease e);
        Handle& SetDelay(double seconds);
        // loops < 0: forever. Yoyo plays there and back.
        Handle& SetLoops(int loops, LoopType type = LoopType::Restart);
        Handle& OnComplete(std::function<void()> f);
        bool IsActive() const;
        void Kill(bool complete = false);
        std::uint64_t Id() const { return id_; }

    private:
        friend class Tweens;
        Handle(Tweens* owner, std::uint64_t id) : owner_(owner), id_(id) {}
        Tweens* owner_ = nullptr;
        std::uint64_t id_ = 0;
    };

    Handle ScaleTo(Node& node, Vec2 to, double seconds);
    Handle MoveTo(Node& node, Vec2 worldTo, double seconds);
    Handle MoveLocalTo(Node& node, Vec2 localTo, double seconds);
    Handle FadeTo(Node& node, float alpha, double seconds);
    // Shakes the scale by `punch` and settles back to where it was.
    Handle PunchScale(Node& node, Vec2 punch, double seconds, int vibrato = 10, float elasticity = 1);
    // A value from 0 to 1 passed to f on every step.
    Handle Custom(double seconds, std::function<void(float)> f, Node* boundTo = nullptr);

    void KillAll(const Node& node);
    void Advance(Ticks dt);
    std::size_t ActiveCount() const { return tweens_.size(); }
    // A node is going away: its tweens end without completion.
    void ForgetNode(const Node* node);

private:
    struct Tween {
        std::uint64_t id;
        Node* node;
        Ticks duration;
        Ticks elapsed = 0;
        Ticks delay = 0;
        Ease ease = Ease::Linear;
        int loops = 1;
        LoopType loopType = LoopType::Restart;
        int loopsDone = 0;
        std::function<void(float eased, float raw)> apply;
        std::function<void()> begin;  // captures start values on the first step
        std::function<void()> onComplete;
        bool started = false;
        bool dead = false;
    };
    Handle Add(Node* node, double seconds, std::function<void()> begin, std::function<void(float, float)> apply);
    Tween* FindTween(std::uint64_t id);
    std::vector<std::unique_ptr<Tween>> tweens_;
    std::uint64_t nextId_ = 1;
};

}  // namespace bv
