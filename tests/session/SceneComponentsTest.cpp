// The game scene's small parts: the camera fitted to the screen, what the game asks of the screen,
// area 6's start and the developer's back-button controls.

#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "cards/ChestManager.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Display.h"
#include "platform/Log.h"
#include "platform/Popups.h"
#include "platform/World.h"
#include "session/SceneComponents.h"
#include "support/GameFixture.h"

namespace bv {
namespace {

using testing::GameFixture;

constexpr float kReferenceSize = kReferenceHeightUnits / 2;

TEST(CameraManager, OpensUpOnlyForScreensTallerThanTheReference) {
    struct Case {
        int width, height;
        float size;
    };
    // 1080x2400: the full fit is 9.6 x (2400/1080) / (1920/1080) = 12, and the camera goes 80 % of
    // the way there.
    const Case cases[] = {
        {1080, 1920, kReferenceSize}, {540, 960, kReferenceSize},   {1080, 2400, 11.52f},
        {720, 1600, 11.52f},          {1440, 1920, kReferenceSize}, {1081, 1920, kReferenceSize},
        {1920, 1080, kReferenceSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Log log;
        World world(log);
        world.SetScreenSize(c.width, c.height);
        auto& fit = world.SceneRoot().CreateChild("Main Camera").AddComponent<CameraManager>();
        EXPECT_NEAR(world.MainCamera().orthographicSize, c.size, 1e-4f);
        EXPECT_FLOAT_EQ(fit.originalCameraSize, kReferenceSize);
        EXPECT_FLOAT_EQ(fit.baseRatio, 1920.0f / 1080.0f);
    }
}

// The fit starts from the camera the scene brings, not from the last scene's fitted one.
TEST(CameraManager, EveryGameSceneFitsFromTheReferenceView) {
    GameFixture f;
    ASSERT_TRUE(f.Boot()) << f.bootError;
    EXPECT_FLOAT_EQ(f.GetWorld().MainCamera().orthographicSize, kReferenceSize);
    f.GetWorld().SetScreenSize(1080, 2400);
    for (int load = 0; load < 2; ++load) {
        std::string error;
        ASSERT_TRUE(f.app->LoadScene("Area1", &error)) << error;
        EXPECT_NEAR(f.GetWorld().MainCamera().orthographicSize, 11.52f, 1e-4f) << "load " << load;
    }
    std::string error;
    ASSERT_TRUE(f.app->LoadScene("_Map", &error)) << error;
    EXPECT_FLOAT_EQ(f.GetWorld().MainCamera().orthographicSize, kReferenceSize);
}

TEST(Display, TheGameKeepsTheScreenOnAndAsksForTheReferenceMode) {
    GameFixture f;
    RecordingDisplay display;
    f.display = &display;
    ASSERT_TRUE(f.BootFromLoader()) << f.bootError;
    EXPECT_TRUE(display.screenKeptOn) << "from the level manager's creation on";
    EXPECT_EQ(display.resolutionRequests, 0) << "the loader has no second camera component";

    std::string error;
    ASSERT_TRUE(f.app->LoadScene("Area1", &error)) << error;
    f.Advance(1.0 / 60);
    EXPECT_EQ(display.resolutionRequests, 1);
    EXPECT_EQ(display.requestedWidth, 1080);
    EXPECT_EQ(display.requestedHeight, 1920);
    EXPECT_TRUE(display.requestedFullScreen);
}

// The game's own level start already opens area 6's chest; the area's component must not open it
// a second time.
TEST(Area6Start, OpensTheAreaChestOnce) {
    GameFixture f;
    ASSERT_TRUE(f.Boot()) << f.bootError;
    const auto& levels = f.Prefs().numberOfLevelsInArea;
    ASSERT_GT(levels.size(), 6u);
    f.SetLevel(std::accumulate(levels.begin() + 1, levels.begin() + 6, 0) + 1);  // area 6's first
    ASSERT_TRUE(f.Boot()) << f.bootError;
    ASSERT_EQ(f.app->SceneName(), "Area6");
    int opened = 0;
    auto counting = f.app->Popups().Subscribe(ChestManager::kOpenView, [&opened] { ++opened; });
    Node* start = f.Find("Area6Start");
    ASSERT_NE(start, nullptr);

    f.Advance(1.5);  // the level's start waits a second
    EXPECT_TRUE(f.Prefs().Area6StartChestOpened());
    EXPECT_EQ(opened, 1);
    start->GetComponent<Area6Start>()->LevelStarted();
    EXPECT_EQ(opened, 1);
}

TEST(Area6Start, OnlyArea6HasIt) {
    GameFixture f;
    ASSERT_TRUE(f.Boot()) << f.bootError;
    EXPECT_EQ(f.Find("Area6Start"), nullptr);
}

// Whoever turns the back button off keeps it off until their own enable; the force clears them all.
TEST(TestFunctions, SwitchTheBackButton) {
    GameFixture f;
    ASSERT_TRUE(f.Boot()) << f.bootError;
    Node* node = f.Find("TestFunctions");
    ASSERT_NE(node, nullptr);
    auto& controls = *node->GetComponent<TestFunctions>();
    PopupManager& popups = f.app->Popups();
    int backs = 0;
    auto counting = popups.Subscribe("Back", [&backs] { ++backs; });
    auto pressBack = [&] {
        int before = backs;
        f.app->BackKey();
        return backs > before;
    };

    controls.DisableBackButton();
    EXPECT_FALSE(pressBack());
    controls.EnableBackButton();
    EXPECT_TRUE(pressBack());

    controls.DisableBackButton();
    popups.DisableBackButton();  // a lesson of the tutorial, say
    controls.EnableBackButton();
    EXPECT_FALSE(pressBack()) << "the other holder still has it off";
    controls.ForceEnableBackButton();
    EXPECT_TRUE(pressBack());

    // Enabling what is on stores nothing up: one disable still turns it off.
    controls.EnableBackButton();
    controls.EnableBackButton();
    controls.DisableBackButton();
    EXPECT_FALSE(pressBack());
}

}  // namespace
}  // namespace bv
