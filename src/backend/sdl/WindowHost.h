#pragma once

#include <memory>
#include <string>

#include "app/AppHost.h"
#include "backend/sdl/SceneRenderer.h"
#include "backend/sdl/TextRenderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace bv {

// The game in a window: draws the scene tree after the frames it runs, turns mouse, touch and keys
// into the game's pointer and back key, and follows the application's pause and resume.
class WindowHost : public AppHost {
  public:
    WindowHost(const CommandLine& options, bool virtualClock);
    ~WindowHost() override;

    // A resizable portrait window (after Start: the fonts come from the asset folder). The renderer
    // is the one SDL_RENDER_DRIVER names, else an accelerated one, else software.
    bool OpenWindow(int width, int height, bool vsync, std::string* error);
    // No window: a software renderer drawing into a surface of that size (benchmarks, tests).
    bool OpenOffscreen(int width, int height, std::string* error);

    // Script runs draw every few frames as they go, so the window shows the game.
    void Advance(double seconds) override;
    bool Screenshot(const std::string& path, std::string* error) override;

    // Draws the scene (not shown yet) / draws and shows it.
    void Draw();
    void Present();
    // Handles pending events; false once the player closed the window.
    bool PumpEvents();
    void HandleEvent(const SDL_Event& event);
    // The interactive loop: real time, paced to the display (or to fpsCap), until closed.
    int RunInteractive(int fpsCap);
    // Runs `frames` frames of rules + drawing and writes the median and 95th percentile of the CPU
    // time per frame to *report.
    bool RunBench(int frames, std::string* report);

    SDL_Renderer* Renderer() const { return renderer_; }
    SceneRenderer* Scene() const { return scene_.get(); }
    const Letterbox& Box() const { return scene_->Box(); }
    bool QuitRequested() const { return quit_; }
    // Renderer's name ("software", "opengl").
    std::string RendererName() const;

  protected:

  private:
    bool OpenText(std::string* error);
    void UpdateOutputSize();
    Vec2 WindowToWorld(float x, float y) const;
    Vec2 FingerToWorld(float nx, float ny) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* target_ = nullptr;  // the off-screen drawing surface
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<SceneRenderer> scene_;
    bool scriptMode_ = false;
    bool quit_ = false;
    int framesSinceDraw_ = 0;
    long long touchFinger_ = -1;
};

}  // namespace bv
