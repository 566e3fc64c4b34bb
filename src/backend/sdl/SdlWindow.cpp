#include "backend/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL2_framerate.h>
#include <SDL_image.h>

#include <algorithm>

#include "platform/Log.h"
#include "platform/World.h"

namespace bv {

namespace {

constexpr int kAsleepWaitMs = 250;
// The frame rate of a loop the display does not pace (software and offscreen renderers).
constexpr int kUnpacedFps = 30;

}  // namespace

SdlWindow::SdlWindow(Log& log, WindowListener& listener) : log_(log), listener_(listener) {}

SdlWindow::~SdlWindow() {
    // The scene's textures belong to the renderer, which draws into the surface or the window.
    scene_.reset();
    text_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
    if (window_) SDL_DestroyWindow(window_);
}

bool SdlWindow::OpenText(const std::string& fontDir, std::string* error) {
    text_ = std::make_unique<TextRenderer>();
    if (!text_->Open(fontDir, error)) return false;
    if (!TextRenderer::HasShaping()) log_.Warning("SDL_ttf has no HarfBuzz: Persian letters will not join");
    scene_ = std::make_unique<SceneRenderer>(renderer_, *text_);
    UpdateOutputSize();
    return true;
}

bool SdlWindow::OpenWindow(int width, int height, bool vsync, const std::string& fontDir,
                           std::string* error) {
    window_ = SDL_CreateWindow("Brimvale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        if (error) *error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    // Typed text reaches the game's input fields in whatever script the keyboard writes.
    SDL_StartTextInput();
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, vsync ? "1" : "0");
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (chosen && *chosen) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
        return false;
    }
    log_.Info("renderer: " + RendererName());
    return OpenText(fontDir, error);
}

bool SdlWindow::OpenOffscreen(int width, int height, const std::string& fontDir, std::string* error) {
    target_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (target_) renderer_ = SDL_CreateSoftwareRenderer(target_);
    if (!renderer_) {
        if (error) *error = std::string("cannot create the off-screen renderer: ") + SDL_GetError();
        return false;
    }
    return OpenText(fontDir, error);
}

std::string SdlWindow::RendererName() const {
    SDL_RendererInfo info{};
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
    return info.name ? info.name : "unknown";
}

void SdlWindow::UpdateOutputSize() {
    int w = 0, h = 0;
    if (target_)
        w = target_->w, h = target_->h;
    else if (renderer_)
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (scene_ && w > 0 && h > 0) scene_->Resize(w, h);
}

void SdlWindow::Draw(World& world, const Localization* loc) {
    if (scene_) scene_->Draw(world, loc);
}

void SdlWindow::Present() {
    if (renderer_ && !target_) SDL_RenderPresent(renderer_);
}

bool SdlWindow::SaveScreenshot(const std::string& path, std::string* error) {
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
    if (shot != target_) SDL_FreeSurface(shot);
    Present();
    return ok;
}

Vec2 SdlWindow::WindowToWorld(float x, float y) const {
    // Mouse positions are in window points; the drawable may have more pixels (high DPI).
    const Letterbox& box = Box();
    int ww = box.OutputWidth(), wh = box.OutputHeight();
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    float sx = static_cast<float>(box.OutputWidth()) / std::max(1, ww);
    float sy = static_cast<float>(box.OutputHeight()) / std::max(1, wh);
    return box.ToWorld(x * sx, y * sy);
}

Vec2 SdlWindow::FingerToWorld(float nx, float ny) const {
    const Letterbox& box = Box();
    return box.ToWorld(nx * box.OutputWidth(), ny * box.OutputHeight());
}

void SdlWindow::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            listener_.OnQuitRequested(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateOutputSize();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    listener_.OnExposed();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetAway(kMinimised, true);
                    break;
                // A minimised window may come back maximised.
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    SetAway(kMinimised, false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetAway(kUnfocused, true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetAway(kUnfocused, false);
                    break;
                default:
                    break;
            }
            break;
        // The stores must be durable before the system may stop the process, so the first of the
        // two background events pauses.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            SetAway(kInBackground, true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetAway(kInBackground, false);
            break;
        case SDL_APP_TERMINATING:
            quit_ = true;
            listener_.OnQuitRequested(true);
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                listener_.OnBackKey();
            // Held, backspace goes on deleting, as in any text box.
            if (e.key.keysym.sym == SDLK_BACKSPACE) listener_.OnBackspace();
            break;
        case SDL_TEXTINPUT:
            listener_.OnTextInput(e.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as mouse events; the finger events handle them.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                listener_.OnPointerPressed(
                    WindowToWorld(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && touchFinger_ < 0)
                listener_.OnPointerMoved(
                    WindowToWorld(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && touchFinger_ < 0)
                listener_.OnPointerReleased(
                    WindowToWorld(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
            if (touchFinger_ < 0) {
                touchFinger_ = static_cast<long long>(e.tfinger.fingerId);
                listener_.OnPointerPressed(FingerToWorld(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_FINGERMOTION:
            if (static_cast<long long>(e.tfinger.fingerId) == touchFinger_)
                listener_.OnPointerMoved(FingerToWorld(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (static_cast<long long>(e.tfinger.fingerId) == touchFinger_) {
                touchFinger_ = -1;
                listener_.OnPointerReleased(FingerToWorld(e.tfinger.x, e.tfinger.y));
            }
            break;
        default:
            break;
    }
}

void SdlWindow::SetAway(Away reason, bool away) {
    unsigned before = away_;
    away_ = away ? away_ | reason : away_ & ~static_cast<unsigned>(reason);
    if (!before && away_) listener_.OnPause();
    if (before && !away_) listener_.OnResume();
}

bool SdlWindow::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    return !quit_;
}

void SdlWindow::RunUntilClosed(int fpsCap, const std::function<bool()>& asleep,
                               const std::function<void(double seconds)>& frame) {
    // Paced to the display where the renderer waits for it; otherwise (software, offscreen) the loop
    // sleeps to 30 frames a second, so it never spins a core. A cap given by the player wins.
    SDL_RendererInfo info{};
    bool vsync =
        renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    int rate = vsync ? 60 : kUnpacedFps;
    SDL_DisplayMode mode{};
    if (vsync && window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
        rate = mode.refresh_rate;
    if (fpsCap > 0) rate = fpsCap;
    FPSmanager pacer;
    SDL_initFramerate(&pacer);
    SDL_setFramerate(&pacer, static_cast<Uint32>(std::clamp(rate, 1, 200)));
    Uint64 last = SDL_GetPerformanceCounter();
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (PumpEvents()) {
        if (asleep()) {
            // Blocks until an event comes, so an application away costs no processor time; the
            // timeout only bounds how long a change of asleep() made elsewhere goes unnoticed.
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, kAsleepWaitMs)) HandleEvent(e);
            last = SDL_GetPerformanceCounter();
            continue;
        }
        Uint64 now = SDL_GetPerformanceCounter();
        frame((now - last) / freq);
        last = now;
        // Also with vsync: a renderer may claim it and not wait (the offscreen driver does).
        SDL_framerateDelay(&pacer);
    }
}

}  // namespace bv
