/*
 * Holds off the screen saver through SDL and answers resolution requests with a log line.
 */
#include "backend/sdl/SdlDisplay.h"

#include <SDL.h>

#include <string>

#include "platform/Log.h"

namespace bv {

void SdlDisplay::KeepScreenOn() {
    SDL_DisableScreenSaver();
}

void SdlDisplay::RequestResolution(int width, int height, bool fullScreen) {
    // Later requests are dropped, even for another size or mode.
    if (requestLogged_) return;
    requestLogged_ = true;
    log_.Info("Display: the game asks for " + std::to_string(width) + "x" + std::to_string(height) +
              (fullScreen ? " full screen" : " windowed") + "; the window keeps its size");
}

}  // namespace bv
