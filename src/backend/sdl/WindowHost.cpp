/*
 * Opens the game either in a resizable window or on an off-screen surface, runs its frames and
 * draws the world through the scene renderer. Both ways of opening end in OpenText, which builds
 * the scene that drawing, screenshots and coordinate mapping depend on, so one of them has to
 * succeed first. Events travel from PumpEvents to HandleEvent, which feeds the game's pointer in
 * world units and raises quit_, the flag that ends Advance and RunInteractive. A set target_ marks
 * the off-screen mode, where the pixels are already in memory and nothing is presented. Frames are
 * driven by the real-time loop, by a script's Advance or by the benchmark.
 */
#include "backend/sdl/WindowHost.h"

#include <SDL.h>
#include <SDL2_framerate.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <vector>

#include "app/Driver.h"
#include "economy_ui/AudioManager.h"
#include "platform/World.h"

namespace bv {

namespace {

constexpr int kScriptDrawEvery = 6;  // frames of game time between two drawings in a script run

// CPU time of the calling thread, so sleeping or waiting does not count. Only the difference
// between two readings is useful: 2 s and 500000 ns read as 2000.5 ms.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

}  // namespace

// A virtual clock marks a scripted run, which makes HandleEvent ignore the real mouse and fingers.
WindowHost::WindowHost(const CommandLine& options, bool virtualClock)
    : AppHost(options, virtualClock), scriptMode_(virtualClock) {}

WindowHost::~WindowHost() {
    // The game goes first: its last writes must land before the window does.
    Shutdown();
    // The scene was built on the renderer and on *text_, so it is destroyed before both. The
    // renderer in turn goes before the surface or window it draws to.
    scene_.reset();
    text_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
    if (window_) SDL_DestroyWindow(window_);
}

// Last step of both ways of opening, and it needs renderer_ to exist. When the fonts fail to open,
// scene_ stays null, and Draw does nothing while Screenshot and RunBench return false.
bool WindowHost::OpenText(std::string* error) {
    text_ = std::make_unique<TextRenderer>();
    if (!text_->Open(AssetDir() + "/fonts", error)) return false;
    if (!TextRenderer::HasShaping())
        GetLog().Warning("SDL_ttf has no HarfBuzz: Persian letters will not join");
    scene_ = std::make_unique<SceneRenderer>(renderer_, *text_);
    // The new scene has not been given a size yet; later changes arrive through window events.
    UpdateOutputSize();
    return true;
}

// A failure part way leaves what was already created in the members, and the destructor frees it.
bool WindowHost::OpenWindow(int width, int height, bool vsync, std::string* error) {
    window_ = SDL_CreateWindow("Brimvale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        if (error) *error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    // SDL reads this hint while it creates a renderer, so it has to be set before the attempts
    // below.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, vsync ? "1" : "0");
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    // Flags of 0 demand no capability, so a driver named by the hint is accepted even if it is a
    // software one. If this attempt fails, the two fallbacks still run.
    if (chosen && *chosen) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
        return false;
    }
    GetLog().Info("renderer: " + RendererName());
    return OpenText(error);
}

bool WindowHost::OpenOffscreen(int width, int height, std::string* error) {
    // From here on target_ being set selects the off-screen branches of UpdateOutputSize, Present
    // and Screenshot.
    target_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (target_) renderer_ = SDL_CreateSoftwareRenderer(target_);
    if (!renderer_) {
        if (error) *error = std::string("cannot create the off-screen renderer: ") + SDL_GetError();
        return false;
    }
    return OpenText(error);
}

std::string WindowHost::RendererName() const {
    SDL_RendererInfo info{};
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
    return info.name ? info.name : "unknown";
}

// Passes the scene its size in pixels, not in window points. A zero width or height is ignored, so
// the last usable layout stays in force.
void WindowHost::UpdateOutputSize() {
    int w = 0, h = 0;
    if (target_)
        w = target_->w, h = target_->h;
    else if (renderer_)
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (scene_ && w > 0 && h > 0) scene_->Resize(w, h);
}

void WindowHost::Draw() {
    if (!scene_) return;
    scene_->Draw(App().GetWorld(), &App().Loc());
}

void WindowHost::Present() {
    if (renderer_ && !target_) SDL_RenderPresent(renderer_);
}

// Cuts the time into steps of at most kSimFrame and lets the last one be shorter: two and a half
// frames run as two full steps and one half step. A quit seen while pumping events drops the rest.
void WindowHost::Advance(double seconds) {
    Ticks total = SecondsToTicks(seconds);
    while (total > 0 && !quit_) {
        Ticks dt = std::min(total, kSimFrame);
        Frame(dt);
        total -= dt;
        // The counter survives between calls: after four steps in one call, the second step of the
        // next call draws. Without a window the steps run with no drawing at all.
        if (window_ && ++framesSinceDraw_ >= kScriptDrawEvery) {
            framesSinceDraw_ = 0;
            PumpEvents();
            Draw();
            Present();
        }
    }
}

// Draws a fresh picture first, so the image shows the current state and not the last one
// presented. Off-screen, the target surface is saved directly; with a window, the pixels are
// copied into a temporary surface.
bool WindowHost::Screenshot(const std::string& path, std::string* error) {
    if (!scene_) {
        if (error) *error = "screenshot needs the window";
        return false;
    }
    Draw();
    SDL_Surface* shot = target_;
    if (!target_) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        // Read back before presenting: afterwards the back buffer is undefined.
        if (!shot || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                          shot->pitch) != 0) {
            if (error) *error = std::string("cannot read the window's pixels: ") + SDL_GetError();
            if (shot) SDL_FreeSurface(shot);
            return false;
        }
    }
    bool ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok && error) *error = "cannot write " + path + ": " + IMG_GetError();
    // Only the temporary copy is freed here; target_ belongs to the host and is still being drawn
    // into.
    if (shot != target_) SDL_FreeSurface(shot);
    Present();
    return ok;
}

Vec2 WindowHost::WindowToWorld(float x, float y) const {
    // Mouse positions are in window points; the drawable may have more pixels (high DPI).
    const Letterbox& box = Box();
    // Without a window these defaults remain, and the scale below comes out as 1.
    int ww = box.OutputWidth(), wh = box.OutputHeight();
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    // For a window 800 points wide with 1600 output pixels sx is 2, so x = 100 becomes pixel 200
    // before the letterbox maps it. The lower bound of 1 keeps a zero-sized window from dividing
    // by zero.
    float sx = static_cast<float>(box.OutputWidth()) / std::max(1, ww);
    float sy = static_cast<float>(box.OutputHeight()) / std::max(1, wh);
    return box.ToWorld(x * sx, y * sy);
}

// SDL gives finger positions as fractions of the window, so they scale straight to output pixels:
// 0.5 of 1600 is 800. The step from points to pixels that the mouse needs does not apply.
Vec2 WindowHost::FingerToWorld(float nx, float ny) const {
    const Letterbox& box = Box();
    return box.ToWorld(nx * box.OutputWidth(), ny * box.OutputHeight());
}

void WindowHost::HandleEvent(const SDL_Event& e) {
    PointerInput& pointer = App().GetWorld().Pointer();
    // Automation owns the pointer during a script; a stray mouse must not change the outcome.
    bool input = !scriptMode_;
    // Script mode blocks only the pointer cases; quit, resize, pause, resume and the back key
    // still act.
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                UpdateOutputSize();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            App().Pause();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            App().Resume();
            break;
        // The game is told to quit right here, not only through quit_, because the system may end
        // the process before the loop comes round again.
        case SDL_APP_TERMINATING:
            App().Quit();
            quit_ = true;
            break;
        case SDL_KEYDOWN:
            // A held key sends repeats, which are skipped so that one press is one step back.
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                App().BackKey();
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as mouse events; the finger events handle them.
            if (input && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                pointer.Press(WindowToWorld(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            // While a finger owns the pointer, mouse moves are dropped; otherwise two devices
            // would pull it back and forth.
            if (input && e.motion.which != SDL_TOUCH_MOUSEID && pointer.IsDown() && touchFinger_ < 0)
                pointer.Move(WindowToWorld(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (input && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                touchFinger_ < 0)
                pointer.Release(
                    WindowToWorld(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
            // The first finger down owns the pointer until it lifts. Further fingers are ignored,
            // and their motion and lift events fail the id comparison below.
            if (input && touchFinger_ < 0) {
                touchFinger_ = static_cast<long long>(e.tfinger.fingerId);
                pointer.Press(FingerToWorld(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_FINGERMOTION:
            if (input && static_cast<long long>(e.tfinger.fingerId) == touchFinger_)
                pointer.Move(FingerToWorld(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (input && static_cast<long long>(e.tfinger.fingerId) == touchFinger_) {
                touchFinger_ = -1;
                pointer.Release(FingerToWorld(e.tfinger.x, e.tfinger.y));
            }
            break;
        default:
            break;
    }
}

bool WindowHost::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    return !quit_;
}

// The rate is the display's, lowered by a positive fpsCap but never raised by it: 144 Hz with a
// cap of 60 gives 60, and 60 Hz with a cap of 120 stays at 60.
int WindowHost::RunInteractive(int fpsCap) {
    // Paced to the display; a renderer without vsync sleeps to the same rate.
    int rate = 60;
    SDL_DisplayMode mode{};
    // SDL reports a refresh rate of 0 when it does not know it, and the default of 60 then stays.
    if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
        rate = mode.refresh_rate;
    if (fpsCap > 0) rate = std::min(rate, fpsCap);
    SDL_RendererInfo info{};
    // Asks what the renderer really got, since the vsync hint is only a request.
    bool vsync =
        renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    FPSmanager pacer;
    SDL_initFramerate(&pacer);
    // The pacer accepts rates from 1 to 200 only, so a 240 Hz display without vsync is paced at
    // 200.
    SDL_setFramerate(&pacer, static_cast<Uint32>(std::clamp(rate, 1, 200)));
    Uint64 last = SDL_GetPerformanceCounter();
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    // Events come before the frame, so input takes effect in the same pass and a quit stops the
    // loop before another frame runs.
    while (PumpEvents()) {
        Uint64 now = SDL_GetPerformanceCounter();
        // A long stall (a dragged window, a debugger) does not turn into a burst of catch-up steps.
        double dt = std::min(0.1, (now - last) / freq);
        last = now;
        Frame(SecondsToTicks(dt));
        Draw();
        Present();
        // With vsync the present call already waits for the display. A cap still needs the pacer,
        // as it may be below the display's rate.
        if (!vsync || fpsCap > 0) SDL_framerateDelay(&pacer);
    }
    return 0;
}

bool WindowHost::RunBench(int frames, std::string* report) {
    if (!scene_) return false;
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
            // The qualified call bypasses this class's Advance, so these steps neither draw nor
            // pump events.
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
        // Three readings split a frame into rules (t0 to t1) and drawing (t1 to t2). Nothing is
        // presented inside the measured span, so display waits stay out of the figures.
        double t0 = ThreadCpuMs();
        Frame(kSimFrame);
        double t1 = ThreadCpuMs();
        Draw();
        double t2 = ThreadCpuMs();
        total.push_back(t2 - t0);
        rules.push_back(t1 - t0);
        drawing.push_back(t2 - t1);
    }
    // Takes its list by value because it sorts it. It picks the nearest rank without
    // interpolating: for 100 samples and q = 0.95, 0.95 * 99 + 0.5 = 94.55 gives index 94.
    auto quantile = [](std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<std::size_t>(q * (v.size() - 1) + 0.5))];
    };
    auto at = [&](double q) { return quantile(total, q); };
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(3);
    // Each median is taken from its own sorted list, so the rules and drawing figures need not add
    // up to the total.
    out << "bench-frames: " << frames << " frames at " << Box().OutputWidth() << "x" << Box().OutputHeight()
        << " (" << RendererName() << "), CPU time per frame (rules + drawing): median " << at(0.5)
        << " ms, p95 " << at(0.95) << " ms (rules " << quantile(rules, 0.5) << " ms, drawing "
        << quantile(drawing, 0.5) << " ms); " << scene_->NodesDrawn() << " nodes drawn";
    if (report) *report = out.str();
    return true;
}

}  // namespace bv
