#include "app/window/WindowHost.h"

#include <algorithm>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "app/BusyBoard.h"
#include "app/Driver.h"
#include "app/SceneCensus.h"
#include "app/window/TextEntry.h"
#include "cards/CardScreens.h"
#include "context/SceneContext.h"
#include "platform/World.h"
#include "shop/ShopManager.h"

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
    if (!window_.OpenWindow(width, height, vsync, AssetDir() + "/fonts", error)) return false;
    ReportScreenSize();
    return true;
}

bool WindowHost::OpenOffscreen(int width, int height, std::string* error) {
    if (!window_.OpenOffscreen(width, height, AssetDir() + "/fonts", error)) return false;
    ReportScreenSize();
    return true;
}

void WindowHost::ReportScreenSize() {
    SetScreenSize(window_.Box().OutputWidth(), window_.Box().OutputHeight());
}

void WindowHost::Draw() {
    if (!window_.IsOpen()) return;
    // The window may have been resized since: the next scene is fitted to what it is now.
    ReportScreenSize();
    window_.Draw(App().GetWorld(), &App().Loc());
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

// Typing, like the pointer, is the script's alone in a script run (its `type` command).
void WindowHost::OnTextInput(const std::string& utf8) {
    if (scriptMode_) return;
    if (Node* field = FocusedInputField(App().GetWorld().SceneRoot())) TypeIntoField(*field, utf8);
}

void WindowHost::OnBackspace() {
    if (scriptMode_) return;
    if (Node* field = FocusedInputField(App().GetWorld().SceneRoot())) BackspaceInField(*field);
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
            if (App().QuitRequested()) window_.RequestClose();
        });
    return 0;
}

bool WindowHost::RunBench(int frames, std::string* report, const std::string& view) {
    if (!window_.IsOpen()) return false;
    auto fail = [&](const std::string& why) {
        if (report) *report = "bench-frames: " + why;
        return false;
    };
    // The full board of the frame benchmarks (app/BusyBoard.h), set up as the profile of a player
    // of this version holds it (a player of an old one would get the update reward's popup, which
    // pauses play): its preferences and records stored through the automation driver, then the
    // game started again on them.
    std::ostringstream sink;
    Driver driver(*this, sink);
    std::vector<std::string> setUp{"pref set VCode int " + std::to_string(App().Build().VERSON_CODE)};
    for (const auto& [key, value] : BusyBoard::Prefs())
        setUp.push_back("pref set " + key + " int " + std::to_string(value));
    for (const auto& [key, json] : BusyBoard::Records()) setUp.push_back("store set " + key + " " + json);
    setUp.push_back("restart");
    for (const std::string& line : setUp)
        if (!driver.Execute(line))
            return fail("setting the board up failed at \"" + line + "\": " + sink.str());
    std::string entered;
    if (!PlayIntoArea(&entered)) return fail(entered);
    // Into the level's wave, which clears the road when it starts; then the road is filled along
    // its whole length.
    AppHost::Advance(6);
    SceneContext* scene = App().Scene();
    if (!scene) return fail("the game has no scene");
    scene->scene.CreateChild("BusyRoad").AddComponent<BusyRoad>(*scene);
    AppHost::Advance(40);
    const bool cards = view == "cards";
    if (cards) scene->cardScreens.OpenCardsView();
    const bool shop = view == "shop";
    if (shop) scene->shop.OpenShop();
    // The shop's list travels down and back up, a little every frame, over about four seconds.
    auto scrollShop = [&](int frame) {
        if (!shop) return;
        const float phase = static_cast<float>(frame % 240) / 120.0f;
        scene->shop.ScrollTo(phase <= 1 ? 1 - phase : phase - 1);
    };
    for (int i = 0; i < 30; ++i) {  // warm the texture caches
        scrollShop(i);
        Frame(kSimFrame);
        Draw();
    }
    // Counted after every frame, outside the timing.
    SceneCounter counter(ShotCount::NewProjectiles);
    counter.Count(*scene);
    Busyness busy;
    std::vector<double> total, rules, drawing;
    for (int i = 0; i < frames; ++i) {
        scrollShop(30 + i);
        double t0 = ThreadCpuMs();
        Frame(kSimFrame);
        double t1 = ThreadCpuMs();
        Draw();
        double t2 = ThreadCpuMs();
        total.push_back(t2 - t0);
        rules.push_back(t1 - t0);
        drawing.push_back(t2 - t1);
        busy.Add(counter.Count(*scene));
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
        << quantile(drawing, 0.5) << " ms); " << Scene()->NodesDrawn() << " nodes drawn; the board:";
    out.precision(1);
    for (const auto& [name, value] : busy.Figures(TicksToSeconds(kSimFrame * frames)))
        out << " " << name << "=" << value;
    // With the card list or the shop open play is paused: the board stands still behind it.
    const std::string shortfall = cards || shop ? "" : busy.Shortfall();
    if (!shortfall.empty()) out << "; " << shortfall;
    if (report) *report = out.str();
    return shortfall.empty();
}

}  // namespace bv
