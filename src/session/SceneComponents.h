#pragma once

#include "platform/Component.h"
#include "platform/Geometry.h"

namespace bv {

class ChestManager;
class Display;
class PopupManager;

// Fits the main camera to the screen once, as the game scene is made. A screen taller than the
// reference phone shows more of the world above and below: the camera opens up most of the way
// to the full fit (80 %), which keeps the board's sides from being cut off much. A wider screen
// keeps the reference view.
class CameraManager : public Component {
  public:
    int baseWidth = kReferenceWidthPixels;
    int baseHeight = kReferenceHeightPixels;
    float originalCameraSize = 0;
    float baseRatio = 0;

    void Awake() override;

    // The orthographic size for a screen of that shape, from the size made for the reference.
    static float FittedSize(float originalSize, float referenceRatio, int screenWidth, int screenHeight);
};

// The second camera component of the game scene: asks the screen for the reference phone's mode.
class CameraManger : public Component {
  public:
    static constexpr int kWidth = kReferenceWidthPixels;
    static constexpr int kHeight = kReferenceHeightPixels;

    explicit CameraManger(Display& display) : display_(display) {}
    void Start() override;

  private:
    Display& display_;
};

// Area 6's start: the area's chest, which the chest manager gives only once per installation.
class Area6Start : public Component {
  public:
    explicit Area6Start(ChestManager& chests) : chests_(chests) {}
    void LevelStarted();

  private:
    ChestManager& chests_;
};

// Developer controls for the back button.
class TestFunctions : public Component {
  public:
    explicit TestFunctions(PopupManager& popups) : popups_(popups) {}
    void EnableBackButton();
    void DisableBackButton();
    void ForceEnableBackButton();

  private:
    PopupManager& popups_;
};

}  // namespace bv
