#pragma once

#include <string>

#include "platform/Component.h"

namespace bv {

// The full-screen fader. "FadeIn" darkens the screen over the time the scene change waits for it,
// taking every tap meanwhile; "FadeOut" uncovers the new scene and hides the panel when done. Taps
// go through while it uncovers: the scene under it is already the one the player sees.
class SceneFaderPanel : public Component {
  public:
    static constexpr double kFadeInSeconds = 0.8;
    static constexpr double kFadeOutSeconds = 0.5;

    // The fader's animation: "FadeIn" or "FadeOut" (others are ignored).
    void SetTrigger(const std::string& trigger);
    // The end of the fade-out: hides the panel.
    void SetDeactive();
    // The last trigger played, for the window and the tests.
    const std::string& LastTrigger() const { return last_; }

  private:
    std::string last_;
};

}  // namespace bv
