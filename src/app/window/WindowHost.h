#pragma once

#include <string>

#include "app/AppHost.h"
#include "backend/sdl/SdlWindow.h"
#include "backend/sdl/WindowListener.h"

struct SDL_Renderer;
union SDL_Event;

namespace bv {

// The game in a window: draws the scene tree after the frames it runs, gives the player's pointer
// and back key to the game, and follows the application's pause and resume (outside script runs:
// the window's focus must not change a script's outcome).
class WindowHost : public AppHost, private WindowListener {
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
    // The interactive loop: real time, paced to the display (or to fpsCap), until closed. While
    // the application is paused it runs no frames and waits for events.
    int RunInteractive(int fpsCap);
    // Runs `frames` frames of rules + drawing on the full board (app/BusyBoard.h) and writes the
    // median and 95th percentile of the CPU time per frame, and what the board held, to *report.
    // False when the board could not be set up or was less busy than a full board.
    // view "cards": the card list open over the board (its play paused, as a player sees it).
    bool RunBench(int frames, std::string* report, const std::string& view = "");

    SDL_Renderer* Renderer() const { return window_.Renderer(); }
    SceneRenderer* Scene() const { return window_.Scene(); }
    const Letterbox& Box() const { return window_.Box(); }
    bool QuitRequested() const { return window_.QuitRequested(); }
    // Renderer's name ("software", "opengl").
    std::string RendererName() const { return window_.RendererName(); }

  private:
    void ReportScreenSize();
    void OnPointerPressed(Vec2 world) override;
    void OnPointerMoved(Vec2 world) override;
    void OnPointerReleased(Vec2 world) override;
    void OnBackKey() override;
    void OnPause() override;
    void OnResume() override;
    void OnExposed() override;
    void OnQuitRequested(bool terminating) override;
    void OnTextInput(const std::string& utf8) override;
    void OnBackspace() override;

    SdlWindow window_;
    bool scriptMode_ = false;
    int framesSinceDraw_ = 0;
};

}  // namespace bv
