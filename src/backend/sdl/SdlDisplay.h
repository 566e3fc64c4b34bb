#pragma once

#include "platform/Display.h"

namespace bv {

class Log;

// The desktop's screen. Keeping it awake is the screen saver held off while the game runs. A change
// of the screen's mode is not for a game in a window to make: the request is logged, once, and the
// window stays as the player has it.
class SdlDisplay final : public Display {
  public:
    explicit SdlDisplay(Log& log) : log_(log) {}
    void KeepScreenOn() override;
    void RequestResolution(int width, int height, bool fullScreen) override;

  private:
    Log& log_;
    bool requestLogged_ = false;
};

}  // namespace bv
