/*
 * Small scene components that fit the camera, request a screen mode, or pass a call on to the
 * chest manager or the popups.
 */
#include "session/SceneComponents.h"

#include "cards/ChestManager.h"
#include "platform/Display.h"
#include "platform/Popups.h"
#include "platform/World.h"

namespace bv {

// With size 5, reference ratio 2 and a 1000 x 2500 screen, the ratio is 2.5, the full fit 6.25 and
// the result 6.25 - 0.2 * 1.25 = 6. A zero or negative screen side returns the original size,
// which avoids dividing by zero.
float CameraManager::FittedSize(float originalSize, float referenceRatio, int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return originalSize;
    const float screenRatio = static_cast<float>(screenHeight) / static_cast<float>(screenWidth);
    if (referenceRatio > screenRatio) return originalSize;
    const float full = screenRatio * originalSize / referenceRatio;
    return full - 0.2f * (full - originalSize);
}

// The camera's size is saved before it is overwritten.
void CameraManager::Awake() {
    Camera& camera = GetWorld().MainCamera();
    originalCameraSize = camera.orthographicSize;
    baseRatio = static_cast<float>(baseHeight) / static_cast<float>(baseWidth);
    camera.orthographicSize =
        FittedSize(originalCameraSize, baseRatio, GetWorld().ScreenWidth(), GetWorld().ScreenHeight());
}

void CameraManger::Start() {
    display_.RequestResolution(kWidth, kHeight, true);
}

void Area6Start::LevelStarted() {
    chests_.AreaStartChest();
}

void TestFunctions::EnableBackButton() {
    popups_.EnableBackButton();
}

void TestFunctions::DisableBackButton() {
    popups_.DisableBackButton();
}

void TestFunctions::ForceEnableBackButton() {
    popups_.ForceEnableBackButton();
}

}  // namespace bv
