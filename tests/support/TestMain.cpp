#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Tests that open a window or an audio device do so off screen and silently; software rendering
    // without GL is several times faster on an offscreen window.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
