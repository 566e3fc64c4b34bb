#include "app/window/WindowHost.h"

#include <algorithm>
#include <ctime>
#include <sstream>
#include <vector>

#include "app/Driver.h"
#include "platform/World.h"

namespace bv {

namespace {

constexpr int kScriptDrawEvery = 6;  // frames of game time between two drawings in a script run

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

}  // namespace

WindowHost::WindowHost(const CommandLine& options, bool virtualClock)
    : AppHost(options, virtualClock), window_(GetLog(), *this), scriptMode_(virtualClock) {}

WindowHost::~WindowHost() {
    // The game goes first: its last writes must land before the window does.
    Shutdown();
}

bool WindowHost::OpenWindow(int width, int height, bool vsync, std::string* error) {
    return window_.OpenWindow(width, height, vsync, AssetDir() + "/fonts", error);
}

bool WindowHost::OpenOffscreen(int width, int height, std::string* error) {
    return window_.OpenOffscreen(width, height, AssetDir() + "/fonts", error);
}

void WindowHost::Draw() {
    if (window_.IsOpen()) window_.Draw(App().GetWorld(), &App().Loc());
}

void WindowHost::Present() {
    window_.Present();
}

void WindowHost::Advance(double seconds) {
    Ticks total = SecondsToTicks(seconds);
    while (total > 0 && !QuitRequested()) {
        Ticks dt = std::min(total, kSimFrame);
        Frame(dt);
        total -= dt;
        if (window_.HasWindow() && ++framesSinceDraw_ >= kScriptDrawEvery) {
            framesSinceDraw_ = 0;
            PumpEvents();
            // A paused game keeps its last frame on screen; OnExposed draws it when asked.
            if (!App().IsPaused()) {
                Draw();
                Present();
            }
        }
    }
}

bool WindowHost::Screenshot(const std::string& path, std::string* error) {
    if (!window_.IsOpen()) {
        if (error) *error = "screenshot needs the window";
        return false;
    }
    Draw();
    return window_.SaveScreenshot(path, error);
}

bool WindowHost::PumpEvents() {
    return window_.PumpEvents();
}

void WindowHost::HandleEvent(const SDL_Event& event) {
    window_.HandleEvent(event);
}

// Automation owns the pointer during a script; a stray mouse must not change the outcome.
void WindowHost::OnPointerPressed(Vec2 world) {
    if (!scriptMode_) App().GetWorld().Pointer().Press(world);
}

void WindowHost::OnPointerMoved(Vec2 world) {
    if (!scriptMode_) App().GetWorld().Pointer().Move(world);
}

void WindowHost::OnPointerReleased(Vec2 world) {
    if (!scriptMode_) App().GetWorld().Pointer().Release(world);
}

void WindowHost::OnBackKey() {
    App().BackKey();
}

void WindowHost::OnPause() {
    if (!scriptMode_) App().Pause();
}

void WindowHost::OnResume() {
    if (!scriptMode_) App().Resume();
}

// A running game draws every frame anyway.
void WindowHost::OnExposed() {
    if (!App().IsPaused()) return;
    Draw();
    Present();
}

void WindowHost::OnQuitRequested(bool terminating) {
    // A closed window ends the loop and the program shuts the game down; a terminating system may
    // not wait for that.
    if (terminating) App().Quit();
}

int WindowHost::RunInteractive(int fpsCap) {
    window_.RunUntilClosed(
        fpsCap, [this] { return App().IsPaused(); },
        [this](double seconds) {
            // A long stall (a dragged window, a debugger) does not turn into a burst of catch-up steps.
            Frame(SecondsToTicks(std::min(0.1, seconds)));
            Draw();
            Present();
        });
    return 0;
}

bool WindowHost::RunBench(int frames, std::string* report) {
    if (!window_.IsOpen()) return false;
    // Set a busy board up the way a player would, through the automation driver: plenty of energy
    // and a later level (more fire positions, tougher enemies), towers created, some moved to fire
    // positions, the merge area refilled, and the wave let in. Steps the game cannot take yet fail
    // quietly.
    std::ostringstream sink;
    Driver driver(*this, sink);
    for (const char* line : {"pref set Eng int 1000000", "pref set CL int 22", "restart", "advance 0.5",
                             "tap IconMessagePopup/button/0", "advance 1.5"})
        driver.Execute(line);
    auto create = [&](int n) {
        for (int i = 0; i < n; ++i) {
            driver.Execute("tap towerSpawnerButton");
            AppHost::Advance(0.05);
        }
    };
    create(15);
    for (int i = 0; i < 12; ++i)
        driver.Execute("drag mergeArea/" + std::to_string(i) + " fireArea/" + std::to_string(i));
    create(15);
    AppHost::Advance(4);
    for (int i = 0; i < 30; ++i) {  // warm the texture caches
        Frame(kSimFrame);
        Draw();
    }
    std::vector<double> total, rules, drawing;
    for (int i = 0; i < frames; ++i) {
        double t0 = ThreadCpuMs();
        Frame(kSimFrame);
        double t1 = ThreadCpuMs();
        Draw();
        double t2 = ThreadCpuMs();
        total.push_back(t2 - t0);
        rules.push_back(t1 - t0);
        drawing.push_back(t2 - t1);
    }
    auto quantile = [](std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<std::size_t>(q * (v.size() - 1) + 0.5))];
    };
    auto at = [&](double q) { return quantile(total, q); };
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(3);
    out << "bench-frames: " << frames << " frames at " << Box().OutputWidth() << "x" << Box().OutputHeight()
        << " (" << RendererName() << "), CPU time per frame (rules + drawing): median " << at(0.5)
        << " ms, p95 " << at(0.95) << " ms (rules " << quantile(rules, 0.5) << " ms, drawing "
        << quantile(drawing, 0.5) << " ms); " << Scene()->NodesDrawn() << " nodes drawn";
    if (report) *report = out.str();
    return true;
}

}  // namespace bv
