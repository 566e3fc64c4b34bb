#pragma once

#include <string>
#include <unordered_map>

namespace bv {

class Node;

// The short, look-only animations that animator triggers start: a tower's punch when it attacks or
// is picked up, a hit flash, a puddle spreading, the pulse of an upgrade glow, the tutorial hand's
// press and release; and the steady pulse of the tutorial's highlight. The triggers are consumed
// here, once drawn. Everything runs on the world's game time.
class TriggerAnimations {
  public:
    struct Look {
        float scale = 1;
        float alpha = 1;
        float flash = -1;  // 0..1 through a hit flash drawn over the node; negative: none
        bool pressed = false;  // a finger held down: the picture's pressed form
        float ripple = -1;     // 0..1 through the ring a press leaves under the node; negative: none
    };

    void BeginFrame(double now) { now_ = now; }
    Look For(Node& node);
    // Forgets nodes that were not drawn this frame (removed or hidden).
    void EndFrame();

    static constexpr double kPunchSeconds = 0.18;
    static constexpr double kFlashSeconds = 0.3;
    // The hand shrinks to its pressed picture quickly, springs back a little slower.
    static constexpr double kPressSeconds = 0.08;
    static constexpr double kReleaseSeconds = 0.16;
    static constexpr double kRippleSeconds = 0.45;
    static constexpr double kPulseSeconds = 1.2;

  private:
    struct State {
        std::string trigger;
        double start = 0;
        bool seen = false;
    };
    std::unordered_map<const Node*, State> states_;
    double now_ = 0;
};

}  // namespace bv
