/*
 * Kills a chest-opening game with SIGKILL at random moments and checks that its save is still
 * consistent. Each round forks a child that plays on the save in a shared folder; the parent kills
 * it, waits for it to end, then opens the same save itself. The child stores the expected coins
 * and card copies in the prefs next to the chest's own changes, and the parent compares them with
 * what the reloaded game holds. The save carries over from round to round, so later rounds start
 * from whatever the last kill left.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "backend/ScratchFolder.h"
#include "backend/native/FileAssets.h"
#include "backend/native/SqliteProfileStorage.h"
#include "cards/CardManager.h"
#include "cards/ChestManager.h"
#include "context/SceneContext.h"
#include "context/Wallet.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Popups.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "session/GameApp.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPassword = "k-chestkill";
constexpr const char* kSalt = "chestslt";

// Every copy the player holds, over all cards.
int Copies(SceneContext& scene) {
    int sum = 0;
    for (const auto& [name, s] : scene.cards.AllCardsState) sum += s.gainedCards;
    return sum;
}

// A game on a real save: a returning player at a boss level of area 1.
struct Game {
    // Members are destroyed in reverse order, so app, declared last, goes before the storage and
    // services it was built on.
    Log log;
    ManualClock clock;
    Random random;
    Settings settings;
    FileAssets assets{BRIMVALE_SOURCE_DIR "/assets"};
    RecordingAnalytics analytics;
    NullAudio audio;
    std::unique_ptr<SqliteProfileStorage> storage;
    std::unique_ptr<GameApp> app;

    // Leaves app null when the save does not open or the game does not boot; callers must check it
    // before using Scene() or Frame().
    explicit Game(const fs::path& folder, std::uint64_t seed) : random(seed) {
        storage = SqliteProfileStorage::Open(folder.string(), kPassword, kSalt, log, nullptr);
        if (!storage) return;
        // Only a new save gets the starting values. Later rounds find VCode and keep the progress
        // already there.
        if (!storage->Prefs().HasKey("VCode")) {
            storage->Prefs().SetInt("VCode", 39);
            storage->Prefs().SetInt("TutStep", 43);
            storage->Prefs().SetInt("CL", 12);
            storage->Commit();
        }
        app = std::make_unique<GameApp>(
            GameServices{log, clock, random, *storage, settings, assets, analytics, audio});
        if (!app->BootIntoArea(nullptr)) app.reset();
    }
    SceneContext& Scene() { return *app->Scene(); }
    void Frame() {
        clock.AdvanceTicks(kSimFrame);
        app->Frame(kSimFrame);
    }
};

// Opens boss chests and looks through and claims them, frame after frame, until killed. With every
// chest it writes down, in the same frame, what the player must hold from then on: the chest's
// grants and that ledger reach the disk in one commit or not at all.
[[noreturn]] void OpenChestsUntilKilled(const fs::path& folder, std::uint64_t seed) {
    Game game(folder, seed);
    // _exit skips the exit handlers and static destructors that the forked child inherited from
    // the test process.
    if (!game.app) _exit(3);
    // A deadline in case no kill comes. The parent waits 0.4 seconds at most, so a child that gets
    // this far fails the round.
    auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < stop) {
        SceneContext& scene = game.Scene();
        ChestManager& chests = scene.chests;
        const std::string stage = chests.StateName();
        if (stage == "none" && chests.pending.empty()) {
            chests.BossChest();
            // Read after BossChest, so the totals include what it granted, and written before
            // game.Frame(), whose end commits both together.
            game.storage->Prefs().SetInt("ledgerCoins", scene.wallet.Coins());
            game.storage->Prefs().SetInt("ledgerCopies", Copies(scene));
        } else if (stage == "closed") {
            chests.OpenChestViewOnClick();
        } else if (stage == "presenting") {
            auto visible = game.app->Popups().VisiblePopups();
            if (!visible.empty()) game.app->Popups().Hide(visible.front());
        } else if (stage == "result") {
            chests.ClaimChest();
        }
        game.Frame();
    }
    _exit(0);
}

TEST(ChestKill, KilledBetweenOpeningAndClaimingNothingIsGrantedTwiceOrLost) {
    testing::ScratchFolder folder("chestkill");
    std::mt19937 dice(std::random_device{}());
    // From 20 to 400 milliseconds, so that kills can land at different stages of the loop.
    std::uniform_int_distribution<int> delayMicros(20000, 400000);
    int resumed = 0, checked = 0;
    for (int round = 0; round < 20; ++round) {
        pid_t child = fork();
        ASSERT_NE(child, -1);
        // The child never returns from this call, so it cannot run on into the parent's checks.
        if (child == 0) OpenChestsUntilKilled(folder.Path(), dice());
        usleep(static_cast<useconds_t>(delayMicros(dice)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;

        // Lives for one round only: an open SQLite connection must not be carried across the next
        // fork.
        Game game(folder.Path(), 7);
        ASSERT_TRUE(game.app);
        game.Frame();
        auto& prefs = game.storage->Prefs();
        const auto ledgerCoins = prefs.GetInt("ledgerCoins");
        if (!ledgerCoins) continue;  // killed before the first chest reached the disk
        SceneContext& scene = game.Scene();
        // Equality catches both faults: fewer coins means a grant was lost, more means it was
        // given twice.
        EXPECT_EQ(scene.wallet.Coins(), *ledgerCoins) << "round " << round;
        EXPECT_EQ(Copies(scene), prefs.GetInt("ledgerCopies").value_or(-1)) << "round " << round;
        ++checked;
        // The kill fell between opening and claiming. The chest must come back to be looked
        // through, though its contents are already in the totals.
        if (game.app->Prefs().HasActiveChest()) {
            EXPECT_FALSE(scene.chests.pending.empty());
            for (int i = 0; i < 90; ++i) game.Frame();
            EXPECT_TRUE(game.app->Popups().IsViewVisible("General", "ChestOpen"))
                << "resumed from the closed chest";
            EXPECT_EQ(scene.wallet.Coins(), *ledgerCoins) << "the resume grants nothing";
            ++resumed;
        }
    }
    // Without this the test could pass with every round skipped by the continue above.
    EXPECT_GT(checked, 0);
    // Only recorded, because random timing cannot promise that a kill lands on an unclaimed chest.
    RecordProperty("resumed", resumed);
}

}  // namespace
}  // namespace bv
