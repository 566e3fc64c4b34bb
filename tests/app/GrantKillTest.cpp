// The real simulator is killed outright (SIGKILL) the moment a purchase or an ad's reward has been
// granted, with the script's next command, and started again on the same profile: what was granted
// is there exactly once, and the market's purchase, which it still holds since the consumption had
// not reached it, is delivered again but not granted again.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/ScratchFolder.h"

namespace bv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// brimvale-sim reading its script from a pipe, one command at a time, so the test chooses the
// moment it dies.
class Sim {
  public:
    Sim(const fs::path& profile, std::vector<std::string> sets) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            if (FILE* quiet = std::fopen("/dev/null", "w")) dup2(fileno(quiet), 2);
            close(in[1]);
            close(out[0]);
            std::vector<std::string> args{BRIMVALE_SIM_PATH, "--profile", profile.string(), "--script", "-"};
            for (const auto& s : sets) args.insert(args.end(), {"--set", s});
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~Sim() {
        if (to_ >= 0) close(to_);
        if (from_ >= 0) close(from_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Started() const { return pid_ > 0 && to_ >= 0; }

    void Send(const std::string& command) {
        std::string line = command + "\n";
        ASSERT_EQ(write(to_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
    // The one line a query prints (null after 20 s of silence or when the program ended).
    json Query(const std::string& command) {
        Send(command);
        std::string line;
        while (true) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return json::parse(line, nullptr, false);
            }
            pollfd p{from_, POLLIN, 0};
            if (poll(&p, 1, 20000) <= 0) return nullptr;
            char chunk[65536];
            ssize_t n = read(from_, chunk, sizeof chunk);
            if (n <= 0) return nullptr;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // Runs frames until the state satisfies `done` (or `seconds` of game time have gone).
    template <class F>
    json AdvanceUntil(F done, double seconds, double step = 1.0 / 60) {
        for (double t = 0; t < seconds; t += step) {
            Send("advance " + std::to_string(step));
            json s = Query("state");
            if (!s.is_object() || done(s)) return s;
        }
        return nullptr;
    }
    // Killed where it stands: nothing is flushed or closed.
    void Kill() {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the game ended by itself: " << status;
        pid_ = -1;
    }
    // Quits as the player does and says how it ended.
    int Quit() {
        Send("app quit");
        close(to_);
        to_ = -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    std::string buffer_;
};

// The purchases the sandbox market holds unconsumed.
json MarketLedger(const fs::path& profile) {
    std::ifstream in(profile / "billing-sandbox.json");
    if (!in) return json::array();
    return json::parse(in, nullptr, false);
}

const std::vector<std::string> kSandbox{"BILLING_SANDBOX=success", "ADS_SANDBOX=watch"};

// A start opens the loader: through the map into level 20's area, as a player goes.
void EnterArea(Sim& sim) {
    for (const char* c : {"wait scene _Map", "tap startButton", "wait scene Area1"}) sim.Send(c);
}

TEST(GrantKill, KilledRightAfterAPurchaseItsGemsAndTheChestBoughtWithThemAreThereOnce) {
    testing::ScratchFolder folder("grantkill-purchase");
    const fs::path profile = folder.Path();
    int gems = 0;
    {
        Sim sim(profile, kSandbox);
        ASSERT_TRUE(sim.Started());
        for (const char* c :
             {"pref set TutStep int 43", "pref set ShopView int 1", "pref set CL int 20",
              "pref set LastPassedLevel int 19", "restart", "wait scene _Map", "tap startButton",
              "wait scene Area1", "advance 2", "tap shopViewButton", "advance 0.5", "tap gemButton1"})
            sim.Send(c);
        json s = sim.AdvanceUntil([](const json& st) { return st["gems"].get<int>() > 0; }, 1.0);
        ASSERT_TRUE(s.is_object()) << "the purchase was never granted";
        gems = s["gems"].get<int>();
        EXPECT_EQ(gems, 250);
        sim.Kill();
    }
    // The market had not yet heard of the consumption: it will deliver the purchase again.
    ASSERT_EQ(MarketLedger(profile).size(), 1u) << "the kill came after the consumption; nothing is tested";
    const std::string token = MarketLedger(profile)[0]["token"];
    {
        Sim sim(profile, kSandbox);
        ASSERT_TRUE(sim.Started());
        EnterArea(sim);
        sim.Send("advance 3");  // connects, delivers the purchase again, and hears it consumed
        json s = sim.Query("state");
        ASSERT_TRUE(s.is_object());
        EXPECT_EQ(s["gems"], gems) << "granted once, not again after the restart";
        json tokens = sim.Query("store get GrantedPurchaseTokens")["value"];
        EXPECT_EQ(tokens, json::array({token}));
        EXPECT_EQ(MarketLedger(profile), json::array()) << "the repeat was consumed";

        // Now the gems buy a chest, and the game dies with the next command.
        sim.Send("tap shopViewButton");
        sim.Send("advance 0.5");
        sim.Send("tap basicChestBuyBtn");
        s = sim.AdvanceUntil([](const json& st) { return st["chest"]["stage"] != "none"; }, 0.5);
        ASSERT_TRUE(s.is_object()) << "the chest was not bought";
        EXPECT_LT(s["gems"].get<int>(), gems);
        gems = s["gems"].get<int>();
        const json pending = s["chest"]["pending"];
        ASSERT_FALSE(pending.empty());
        sim.Kill();

        Sim again(profile, kSandbox);
        ASSERT_TRUE(again.Started());
        EnterArea(again);
        again.Send("advance 3");
        s = again.Query("state");
        ASSERT_TRUE(s.is_object());
        EXPECT_EQ(s["gems"], gems) << "paid for once";
        EXPECT_EQ(s["chest"]["pending"], pending) << "the same chest waits, once";
        EXPECT_EQ(again.Quit(), 0);
    }
}

TEST(GrantKill, KilledRightAfterAnAdsRewardTheBoostersEndIsKeptAndNotPaidAgain) {
    testing::ScratchFolder folder("grantkill-ad");
    const fs::path profile = folder.Path();
    long long end = 0;
    {
        Sim sim(profile, kSandbox);
        ASSERT_TRUE(sim.Started());
        for (const char* c :
             {"pref set TutStep int 43", "pref set CL int 20", "pref set LastPassedLevel int 19", "restart",
              "wait scene _Map", "tap startButton", "wait scene Area1", "advance 3", "tap attack2xImage",
              "advance 0.5", "tap BoosterPopup/button/0"})
            sim.Send(c);
        // The sandbox's ad counts down five seconds; the reward comes as it ends.
        json s = sim.AdvanceUntil([](const json& st) { return st["boosters"]["attack2x"].get<int>() > 0; },
                                  10.0, 0.05);
        ASSERT_TRUE(s.is_object()) << "no reward came";
        EXPECT_EQ(s["boosters"]["attack2x"], 900);
        json stored = sim.Query("pref get Att2");
        ASSERT_TRUE(stored["exists"].get<bool>());
        end = stored["value"].get<long long>();
        sim.Kill();
    }
    // Back five minutes later by the wall clock (the virtual clock of a new run starts where it is
    // told): five of the fifteen minutes are gone, none added.
    const long long back = end - 900 + 300;
    Sim sim(profile, {"ADS_SANDBOX=watch", "START_TIME=" + std::to_string(back)});
    ASSERT_TRUE(sim.Started());
    EnterArea(sim);
    sim.Send("advance 0.5");
    json s = sim.Query("state");
    ASSERT_TRUE(s.is_object());
    const int left = s["boosters"]["attack2x"].get<int>();
    EXPECT_GE(left, 598);
    EXPECT_LE(left, 600);
    sim.Send("advance 8");
    EXPECT_EQ(sim.Query("pref get Att2")["value"], end) << "no second reward";
    EXPECT_EQ(sim.Query("pref get SPDMul")["value"], 1.5);
    EXPECT_EQ(sim.Quit(), 0);
}

}  // namespace
}  // namespace bv
