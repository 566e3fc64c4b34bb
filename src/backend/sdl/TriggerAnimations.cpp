/*
 * Works out scale, alpha, flash and ripple for a node from its latest trigger and the time since
 * it began. BeginFrame sets the clock, For is called for each drawn node and keeps a state per
 * node, and EndFrame drops the states For did not touch.
 */
#include "backend/sdl/TriggerAnimations.h"

#include <algorithm>
#include <cmath>

#include "backend/sdl/TutorialArt.h"
#include "platform/Node.h"

namespace bv {

TriggerAnimations::Look TriggerAnimations::For(Node& node) {
    Look look;
    // This pulse depends on the clock alone, so it needs no stored state.
    if (node.image && node.image->sprite == "tutorial/highlight") {
        // Breathes gently for as long as it shows: a little larger and brighter, then back.
        float s = 0.5f + 0.5f * static_cast<float>(std::sin(2 * 3.14159265 * now_ / kPulseSeconds));
        look.scale = 1 + 0.05f * s;
        look.alpha = 0.7f + 0.3f * s;
        return look;
    }
    bool glow = node.style == "towerUpgradeFX";
    // A node with an empty trigger list still goes on if it has a state, so a running animation
    // continues.
    if (!glow && (!node.animator || (node.animator->triggers.empty() && !states_.count(&node)))) return look;
    State& st = states_[&node];
    // Glow starts only while no trigger is set; a later trigger replaces it.
    if (glow && st.trigger.empty()) st = {"glow", now_, true};
    if (node.animator && !node.animator->triggers.empty()) {
        // Only the newest queued trigger plays, and clearing the list keeps it from restarting
        // next frame.
        st.trigger = node.animator->triggers.back();
        st.start = now_;
        node.animator->triggers.clear();
    }
    st.seen = true;
    double t = now_ - st.start;
    if (st.trigger == "Attack") {
        if (t < kPunchSeconds)
            look.scale = 1 + 0.14f * static_cast<float>(std::sin(3.14159265 * t / kPunchSeconds));
    } else if (st.trigger == "Play" && !node.image) {
        if (t < kFlashSeconds) look.flash = static_cast<float>(t / kFlashSeconds);
    } else if (st.trigger == "Play") {
        float p = static_cast<float>(std::min(1.0, t / 0.25));
        look.scale = 0.6f + 0.4f * p;
        look.alpha = p;
    } else if (st.trigger == "TapDown") {
        // The pressed hand is painted smaller: it shrinks to that size rather than jumping.
        constexpr float kFrom = 1 / TutorialArt::kPressedHand;
        look.pressed = true;
        if (t < kPressSeconds) look.scale = kFrom + (1 - kFrom) * static_cast<float>(t / kPressSeconds);
        if (t < kRippleSeconds) look.ripple = static_cast<float>(t / kRippleSeconds);
    } else if (st.trigger == "TapUp") {
        if (t < kReleaseSeconds) {
            float p = static_cast<float>(t / kReleaseSeconds);
            // p * (2 - p) starts fast and settles gently: halfway through, three quarters of the
            // growth is done.
            look.scale = TutorialArt::kPressedHand + (1 - TutorialArt::kPressedHand) * p * (2 - p);
        }
    } else if (st.trigger == "glow") {
        float s = static_cast<float>(std::sin(t * 9));
        look.scale = 1 + 0.12f * s;
        look.alpha = 0.75f + 0.25f * s;
    }
    return look;
}

void TriggerAnimations::EndFrame() {
    for (auto it = states_.begin(); it != states_.end();) {
        if (!it->second.seen) {
            it = states_.erase(it);
        } else {
            // Cleared so that the next frame's For has to mark the node again.
            it->second.seen = false;
            ++it;
        }
    }
}

}  // namespace bv
