// A scene change rebuilds the scene's managers and keeps the process's: what the old scene's views
// listened to is let go, and the new scene's views hear the same wallet.
#include <gtest/gtest.h>

#include "context/AppContext.h"
#include "context/SceneContext.h"
#include "context/Wallet.h"
#include "support/GameFixture.h"

namespace bv::testing {
namespace {

class SceneContextTest : public ::testing::Test, public GameFixture {};

TEST_F(SceneContextTest, ASceneChangeRebuildsTheSceneAndKeepsTheProcessServices) {
    SetLevel(7);
    ASSERT_TRUE(Boot()) << bootError;
    Advance(0.1);
    AudioManager* audio = &app->Context().audio;
    Wallet& wallet = app->Context().wallet;
    const std::size_t listeners = wallet.EnergyAmountChangedEvent.HandlerCount();
    ASSERT_GT(listeners, 0u);

    std::string error;
    ASSERT_TRUE(app->LoadScene("Area1", &error)) << error;
    Advance(0.1);
    EXPECT_EQ(&app->Context().audio, audio);
    EXPECT_EQ(audio->GetNode().Parent(), &GetWorld().PersistentRoot());
    EXPECT_EQ(this->audio.Count("music"), 1) << "the music runs on across the change";
    EXPECT_EQ(wallet.EnergyAmountChangedEvent.HandlerCount(), listeners) << "the old HUD let go";
    EXPECT_EQ(Game().CurrentLevelNumber(), 7) << "the new scene read the stored level again";

    wallet.Grant(Currency::Energy, 1000);
    ASSERT_NE(Find("energyText"), nullptr);
    EXPECT_EQ(Find("energyText")->text->text, GameManager::NumberToDisplayText(Game().EnergyAmount()));
}

TEST_F(SceneContextTest, ASceneThatCannotBeBuiltLeavesNoHalfScene) {
    ASSERT_TRUE(Boot()) << bootError;
    std::string error;
    EXPECT_FALSE(app->LoadScene("NoSuchArea", &error));
    EXPECT_NE(error.find("NoSuchArea"), std::string::npos) << error;
    EXPECT_EQ(app->Scene(), nullptr);
    EXPECT_EQ(app->Game(), nullptr);
    EXPECT_TRUE(GetWorld().SceneRoot().Children().empty());
    Advance(0.5);  // frames run on without a scene
    ASSERT_TRUE(app->LoadScene("Area1", &error)) << error;
    EXPECT_NE(app->Game(), nullptr);
}

}  // namespace
}  // namespace bv::testing
