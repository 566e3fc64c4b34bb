#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backend/sdl/SceneRenderer.h"
#include "backend/sdl/TextRenderer.h"
#include "backend/sdl/WindowListener.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace bv {

class Localization;
class Log;
class World;

// The window system's side of the game: a window (or an off-screen surface), its renderer, the text
// and scene renderers that draw a world's scene tree into it, screenshots, and the event pump that
// turns SDL's events into calls on a WindowListener.
class SdlWindow {
  public:
    SdlWindow(Log& log, WindowListener& listener);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // A resizable portrait window; the fonts come from fontDir. The renderer is the one
    // SDL_RENDER_DRIVER names, else an accelerated one, else software.
    bool OpenWindow(int width, int height, bool vsync, const std::string& fontDir, std::string* error);
    // No window: a software renderer drawing into a surface of that size (benchmarks, tests).
    bool OpenOffscreen(int width, int height, const std::string& fontDir, std::string* error);
    // Something to draw into, window or surface.
    bool IsOpen() const { return scene_ != nullptr; }
    // A window on the desktop, which wants its events pumped and its drawings shown.
    bool HasWindow() const { return window_ != nullptr; }

    // Draws the world (not shown yet) / shows what was drawn.
    void Draw(World& world, const Localization* loc);
    void Present();
    // Writes what Draw drew last to a PNG file, then shows it.
    bool SaveScreenshot(const std::string& path, std::string* error);

    // Handles pending events; false once the window was asked to close.
    bool PumpEvents();
    void HandleEvent(const SDL_Event& event);
    // Until the window closes: pumps events, then calls frame with the real seconds since the last
    // call, paced to the display (or to fpsCap when it is above 0). While asleep() holds no frame
    // is called: the loop waits for events, and the time spent asleep is not passed on.
    void RunUntilClosed(int fpsCap, const std::function<bool()>& asleep,
                        const std::function<void(double seconds)>& frame);

    SDL_Renderer* Renderer() const { return renderer_; }
    SceneRenderer* Scene() const { return scene_.get(); }
    const Letterbox& Box() const { return scene_->Box(); }
    bool QuitRequested() const { return quit_; }
    // Ends the interactive loop after this frame (the player quit from the game's own prompt).
    void RequestClose() { quit_ = true; }
    // Renderer's name ("software", "opengl").
    std::string RendererName() const;

  private:
    bool OpenText(const std::string& fontDir, std::string* error);
    void UpdateOutputSize();
    Vec2 WindowToWorld(float x, float y) const;
    Vec2 FingerToWorld(float nx, float ny) const;
    // Why the application is away; see WindowListener::OnPause.
    enum Away : unsigned { kInBackground = 1, kMinimised = 2, kUnfocused = 4 };
    void SetAway(Away reason, bool away);

    Log& log_;
    WindowListener& listener_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* target_ = nullptr;  // the off-screen drawing surface
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<SceneRenderer> scene_;
    bool quit_ = false;
    long long touchFinger_ = -1;
    unsigned away_ = 0;
};

}  // namespace bv
