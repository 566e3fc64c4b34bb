#pragma once

namespace bv {

// The device's screen, as the game asks things of it. A phone does as it is told; the desktop keeps
// the player's screen as it is and at most notes what was asked.
class Display {
  public:
    virtual ~Display() = default;
    // For as long as the game runs: no dimming, no lock screen, no screen saver.
    virtual void KeepScreenOn() = 0;
    virtual void RequestResolution(int width, int height, bool fullScreen) = 0;
};

// For hosts without a screen of their own (the simulator, tests): remembers what was asked.
class RecordingDisplay final : public Display {
  public:
    void KeepScreenOn() override { screenKeptOn = true; }
    void RequestResolution(int width, int height, bool fullScreen) override {
        ++resolutionRequests;
        requestedWidth = width;
        requestedHeight = height;
        requestedFullScreen = fullScreen;
    }

    bool screenKeptOn = false;
    int resolutionRequests = 0;
    int requestedWidth = 0, requestedHeight = 0;
    bool requestedFullScreen = false;
};

}  // namespace bv
