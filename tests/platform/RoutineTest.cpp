/*
 * Steps a Scheduler by hand to pin down when coroutines resume. The tests start small routines
 * that write into a vector or a counter, then play a phase by calling BeginFrame and RunDue with
 * the same tick value, so time moves only as the test says. Start runs a routine as far as its
 * first wait, and a later phase carries it on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Routine.h"

namespace bv {
namespace {

// The name is taken by value so the suspended coroutine owns its copy; out is a reference and must
// still exist whenever the routine resumes.
Routine Recorder(std::vector<std::string>& out, std::string name, double wait) {
    out.push_back(name + ":start");
    co_await Wait(wait);
    out.push_back(name + ":end");
}

TEST(Scheduler, RunsToFirstWaitAtOnceAndResumesWhenDue) {
    Scheduler s;
    std::vector<std::string> out;
    auto h = s.Start(Recorder(out, "a", 1.0));
    EXPECT_EQ(out, (std::vector<std::string>{"a:start"}));
    s.BeginFrame(SecondsToTicks(0.99));
    s.RunDue(SecondsToTicks(0.99));
    EXPECT_EQ(out.size(), 1u);
    // A wait is due at exactly its deadline, not only after it.
    s.BeginFrame(SecondsToTicks(1.0));
    s.RunDue(SecondsToTicks(1.0));
    EXPECT_EQ(out.back(), "a:end");
    EXPECT_FALSE(s.IsRunning(h));
}

TEST(Scheduler, WaitsDueTogetherResumeInStartOrder) {
    Scheduler s;
    std::vector<std::string> out;
    s.Start(Recorder(out, "b", 0.5));
    s.Start(Recorder(out, "a", 0.5));
    s.Start(Recorder(out, "c", 0.25));
    out.clear();
    // One jump makes all three due: c at 0.25 goes first, then b and a, tied at 0.5, in the order
    // they started.
    s.BeginFrame(SecondsToTicks(2));
    s.RunDue(SecondsToTicks(2));
    EXPECT_EQ(out, (std::vector<std::string>{"c:end", "b:end", "a:end"}));
}

Routine FrameCounter(int& frames) {
    for (;;) {
        ++frames;
        co_await NextFrame();
    }
}

Routine Ticker(std::vector<std::string>& out, std::string name, double wait, int times) {
    for (int k = 0; k < times; ++k) {
        co_await Wait(wait);
        out.push_back(name + ":" + std::to_string(k));
    }
}

// A wait begun again counts from then and takes its place among waits as if just begun; the wait it
// replaced never resumes the routine.
TEST(Scheduler, WaitBegunAgainReplacesTheOldOne) {
    Scheduler s;
    std::vector<std::string> out;
    auto a = s.Start(Ticker(out, "a", 1.0, 2));
    EXPECT_TRUE(s.WaitsOnTime(a));
    s.BeginFrame(SecondsToTicks(0.2));
    s.RunDue(SecondsToTicks(0.2));
    s.Start(Ticker(out, "b", 0.5, 1));  // due at 0.7, begun before a's new wait
    // Begun at 0.2, the new wait ends at 0.7, level with b's; b began first, so it resumes first.
    EXPECT_TRUE(s.WaitAgain(a, SecondsToTicks(0.5)));
    for (double t : {0.69, 0.7, 1.0, 1.19}) {
        s.BeginFrame(SecondsToTicks(t));
        s.RunDue(SecondsToTicks(t));
    }
    EXPECT_EQ(out, (std::vector<std::string>{"b:0", "a:0"}));  // nothing at 1.0
    s.BeginFrame(SecondsToTicks(1.7));
    s.RunDue(SecondsToTicks(1.7));
    EXPECT_EQ(out.back(), "a:1");
    EXPECT_FALSE(s.IsRunning(a));
    EXPECT_FALSE(s.WaitsOnTime(a));
    EXPECT_FALSE(s.WaitAgain(a, 1));
}

TEST(Scheduler, NextFrameResumesOncePerPhase) {
    Scheduler s;
    int frames = 0;
    s.Start(FrameCounter(frames));
    EXPECT_EQ(frames, 1);
    s.BeginFrame(10);
    s.RunDue(10);
    s.BeginFrame(20);
    s.RunDue(20);
    // One count from Start and one per phase; a wait begun during a phase holds until the next, or
    // the endless loop would never leave RunDue.
    EXPECT_EQ(frames, 3);
}

TEST(Scheduler, StoppedRoutineNeverResumesAndOwnerStopsAll) {
    Scheduler s;
    std::vector<std::string> out;
    // Only its address matters, as the tag that groups a and b; c has none and runs on.
    int owner = 0;
    auto a = s.Start(Recorder(out, "a", 1), &owner);
    s.Start(Recorder(out, "b", 1), &owner);
    s.Start(Recorder(out, "c", 1));
    s.Stop(a);
    s.StopAllOwnedBy(&owner);
    s.BeginFrame(SecondsToTicks(5));
    s.RunDue(SecondsToTicks(5));
    EXPECT_EQ(out, (std::vector<std::string>{"a:start", "b:start", "c:start", "c:end"}));
    EXPECT_EQ(s.RunningCount(), 0u);
}

// The handle comes by reference because Start returns it only after the first wait is reached; the
// routine reads it once it has been assigned.
Routine StopsItself(Scheduler& s, RoutineHandle& self, int& after) {
    co_await Wait(0.1);
    s.Stop(self);  // as when a routine destroys its own owner
    ++after;       // the step runs on to its next wait
    co_await Wait(0.1);
    ++after;
}

TEST(Scheduler, RoutineStoppingItselfEndsAtItsNextWait) {
    Scheduler s;
    RoutineHandle self;
    int after = 0;
    self = s.Start(StopsItself(s, self, after));
    s.BeginFrame(SecondsToTicks(1));
    s.RunDue(SecondsToTicks(1));
    s.BeginFrame(SecondsToTicks(2));
    s.RunDue(SecondsToTicks(2));
    EXPECT_EQ(after, 1);
    EXPECT_EQ(s.RunningCount(), 0u);
}

// The copy of the Async held here sees the value resolved through the test's own, so copies share
// one result.
Routine WaitsForAsync(Async<int> a, int& got) {
    got = co_await a;
}

TEST(Scheduler, AsyncResultResumesTheRoutineOnTheLoop) {
    Scheduler s;
    Async<int> a;
    int got = 0, viaCallback = 0;
    s.Start(WaitsForAsync(a, got));
    a.Then([&](const int& v) { viaCallback = v; });
    a.Resolve(42);
    EXPECT_EQ(viaCallback, 42);
    EXPECT_EQ(got, 0);  // resumes in the next routine phase, not inside Resolve
    s.BeginFrame(1);
    s.RunDue(1);
    EXPECT_EQ(got, 42);
}

Routine WaitsUntil(bool& flag, int& done) {
    // Capturing by reference lets each check see the current flag rather than its value at the
    // start.
    co_await WaitUntil([&flag] { return flag; });
    ++done;
}

TEST(Scheduler, WaitUntilChecksEachPhase) {
    Scheduler s;
    bool flag = false;
    int done = 0;
    s.Start(WaitsUntil(flag, done));
    s.BeginFrame(1);
    s.RunDue(1);
    EXPECT_EQ(done, 0);
    flag = true;
    s.BeginFrame(2);
    s.RunDue(2);
    EXPECT_EQ(done, 1);
}

Routine Throws() {
    co_await Wait(0);
    throw std::runtime_error("boom");
}

TEST(Scheduler, AFailingRoutineIsLoggedAndEnds) {
    Log log;
    Scheduler s(&log);
    s.Start(Throws());
    s.BeginFrame(1);
    s.RunDue(1);
    // RunDue has to return normally here: an exception escaping it would fail the test before this
    // check.
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_EQ(s.RunningCount(), 0u);
}

}  // namespace
}  // namespace bv
