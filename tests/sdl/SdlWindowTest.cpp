/*
 * Feeds hand-made SDL events to an off-screen SdlWindow and compares what its listener hears,
 * written down by Recorder as one string. The table test hands events straight to HandleEvent; the
 * loop test pushes them on SDL's queue and lets RunUntilClosed fetch them, partly from a second
 * thread. SDL is started once for the suite, before any window opens.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "backend/sdl/SdlWindow.h"
#include "platform/Log.h"

namespace bv {
namespace {

// Writes down what the window tells, positions to a tenth of a unit.
class Recorder : public WindowListener {
  public:
    std::string calls;
    // True between a pause and the next resume. It marks exposes that arrive in that time, and the
    // loop test returns it as its answer to whether the application is asleep.
    bool away = false;

    void OnPointerPressed(Vec2 p) override { Add("press", &p); }
    void OnPointerMoved(Vec2 p) override { Add("move", &p); }
    void OnPointerReleased(Vec2 p) override { Add("release", &p); }
    void OnBackKey() override { Add("back"); }
    void OnPause() override {
        away = true;
        Add("pause");
    }
    void OnResume() override {
        away = false;
        Add("resume");
    }
    void OnExposed() override { Add(away ? "expose while away" : "expose"); }
    void OnQuitRequested(bool terminating) override { Add(terminating ? "terminate" : "quit"); }

  private:
    // Joins the calls with "; ", so a single string comparison checks their order, their number
    // and their positions. Calls without a position leave p null.
    void Add(const char* what, const Vec2* p = nullptr) {
        if (!calls.empty()) calls += "; ";
        calls += what;
        if (!p) return;
        // Anything that would round to zero becomes plain 0; otherwise -0.04 would print as "-0.0"
        // and miss the expected "0.0".
        auto tenth = [](float v) { return std::abs(v) < 0.05f ? 0.0f : v; };
        char at[32];
        std::snprintf(at, sizeof at, " %.1f,%.1f", tenth(p->x), tenth(p->y));
        calls += at;
    }
};

// Positions are window pixels. A which of SDL_TOUCH_MOUSEID marks a mouse event that SDL made from
// a touch; the default 0 stands for an ordinary mouse.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Unlike the mouse, a finger's position is a fraction of the window, from 0 to 1.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float nx, float ny) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = nx;
    e.tfinger.y = ny;
    return e;
}

// A repeat other than 0 marks a key-down made by holding the key.
SDL_Event Key(SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

SDL_Event Plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

// The events are handled in order by one window. calls is the whole expected transcript, so an
// extra call fails the case as surely as a lacking one; quits is what QuitRequested must say at
// the end.
struct EventCase {
    const char* name;
    std::vector<SDL_Event> events;
    std::string calls;
    bool quits;
};

class SdlWindowEvents : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }
};

TEST_F(SdlWindowEvents, BecomeOnePointerTheBackKeyAndTheApplicationsLife) {
    // 1080x960 off screen: the canvas is 540 pixels wide between two bars of 270, 50 pixels a unit,
    // so pixel (540, 480) and finger (0.5, 0.5) are the world's origin and pixel (640, 380) is (2, 2).
    const float right = 640.0f / 1080;
    // A finger at right is at 640 / 1080 = 0.593 of the width, 100 pixels from the centre, hence
    // 2.0 units. In the case with several reasons to be away, losing focus gives the pause, and
    // minimising and the background add to it silently. Restoring and the foreground take two
    // reasons away, so the expose still comes while away, and only the regained focus brings the
    // resume.
    const EventCase cases[] = {
        {"mouse press, drag and release",
         {Mouse(SDL_MOUSEBUTTONDOWN, 540, 480), Motion(640, 380), Mouse(SDL_MOUSEBUTTONUP, 640, 380)},
         "press 0.0,0.0; move 2.0,2.0; release 2.0,2.0",
         false},
        {"the mouse events a touch makes are left to the finger events",
         {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f),
          Mouse(SDL_MOUSEBUTTONDOWN, 540, 480, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
          Motion(640, 380, SDL_TOUCH_MOUSEID), Finger(SDL_FINGERMOTION, 7, right, 0.5f),
          Finger(SDL_FINGERUP, 7, right, 0.5f),
          Mouse(SDL_MOUSEBUTTONUP, 640, 380, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
         "press 0.0,0.0; move 2.0,0.0; release 2.0,0.0",
         false},
        {"a second finger is not the pointer",
         {Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 2, right, 0.5f),
          Finger(SDL_FINGERMOTION, 2, right, 0.2f), Finger(SDL_FINGERUP, 2, right, 0.2f),
          Finger(SDL_FINGERUP, 1, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 2, right, 0.5f)},
         "press 0.0,0.0; release 0.0,0.0; press 2.0,0.0",
         false},
        {"while a finger is down the mouse neither moves nor lifts the pointer",
         {Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), Motion(640, 380), Mouse(SDL_MOUSEBUTTONUP, 640, 380),
          Finger(SDL_FINGERUP, 1, 0.5f, 0.5f), Motion(640, 380)},
         "press 0.0,0.0; release 0.0,0.0; move 2.0,2.0",
         false},
        {"other buttons are not the pointer",
         {Mouse(SDL_MOUSEBUTTONDOWN, 540, 480, SDL_BUTTON_RIGHT),
          Mouse(SDL_MOUSEBUTTONUP, 540, 480, SDL_BUTTON_RIGHT),
          Mouse(SDL_MOUSEBUTTONDOWN, 540, 480, SDL_BUTTON_MIDDLE)},
         "",
         false},
        {"escape and the back key, once per press",
         {Key(SDLK_ESCAPE), Key(SDLK_ESCAPE, 1), Key(SDLK_AC_BACK), Key(SDLK_AC_BACK, 1), Key(SDLK_a),
          Key(SDLK_BACKSPACE)},
         "back; back",
         false},
        {"background and foreground: one pause, at the first of the two",
         {Plain(SDL_APP_WILLENTERBACKGROUND), Plain(SDL_APP_DIDENTERBACKGROUND),
          Plain(SDL_APP_WILLENTERFOREGROUND), Plain(SDL_APP_DIDENTERFOREGROUND)},
         "pause; resume",
         false},
        {"focus lost and gained",
         {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
         "pause; resume",
         false},
        {"minimised, restored or maximised",
         {Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_RESTORED),
          Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_MAXIMIZED)},
         "pause; resume; pause; resume",
         false},
        {"back only once no reason to be away is left",
         {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_MINIMIZED),
          Plain(SDL_APP_DIDENTERBACKGROUND), Window(SDL_WINDOWEVENT_RESTORED),
          Plain(SDL_APP_DIDENTERFOREGROUND), Window(SDL_WINDOWEVENT_EXPOSED),
          Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
         "pause; expose while away; resume",
         false},
        {"coming back without having gone, and a maximised window that was never minimised",
         {Window(SDL_WINDOWEVENT_FOCUS_GAINED), Window(SDL_WINDOWEVENT_RESTORED),
          Plain(SDL_APP_DIDENTERFOREGROUND), Window(SDL_WINDOWEVENT_MAXIMIZED),
          Window(SDL_WINDOWEVENT_EXPOSED)},
         "expose",
         false},
        {"the window closed", {Plain(SDL_QUIT)}, "quit", true},
        {"the system ends the application", {Plain(SDL_APP_TERMINATING)}, "terminate", true},
    };
    // Each case gets its own window and recorder, since some end with a pointer still down, such
    // as the second finger's, which would spoil the next. The log and the recorder are declared
    // before the window that refers to them, so they are destroyed after it.
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        Recorder recorder;
        SdlWindow window(log, recorder);
        std::string error;
        ASSERT_TRUE(window.OpenOffscreen(1080, 960, std::string(BRIMVALE_DEFAULT_ASSETS) + "/fonts", &error))
            << error;
        for (const SDL_Event& e : c.events) window.HandleEvent(e);
        EXPECT_EQ(recorder.calls, c.calls);
        EXPECT_EQ(window.QuitRequested(), c.quits);
    }
}

// Runs on its own thread. The events are taken by value, so they do not depend on the frame
// callback that started it; SDL allows pushing from another thread and copies each event into its
// queue.
void PushLater(std::vector<SDL_Event> events, int afterMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    for (SDL_Event& e : events) SDL_PushEvent(&e);
}

// The first frame pushes the loss of focus and starts the thread; the loop then has to wait until
// the thread's expose and focus gain arrive. The second frame pushes the quit that ends the loop.
TEST_F(SdlWindowEvents, TheLoopRunsNoFramesWhileAwayAndSleepsUntilAnEventComes) {
    Log log;
    Recorder recorder;
    SdlWindow window(log, recorder);
    std::string error;
    ASSERT_TRUE(window.OpenOffscreen(540, 960, std::string(BRIMVALE_DEFAULT_ASSETS) + "/fonts", &error))
        << error;
    // Drops whatever starting SDL and opening the window left in the queue, so the transcript
    // begins with the test's own pause.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Long enough to stand out from an ordinary frame: the second frame must report less than 600
    // / 2000 = 0.3 seconds, half the time away.
    const int awayMs = 600;
    std::vector<double> frames;
    int asleepAsked = 0;
    // Declared out here because the frame callback starts it, while the join has to wait until the
    // loop has returned.
    std::thread later;
    window.RunUntilClosed(
        0,
        [&] {
            ++asleepAsked;
            return recorder.away;
        },
        [&](double seconds) {
            frames.push_back(seconds);
            if (frames.size() == 1) {
                SDL_Event lost = Window(SDL_WINDOWEVENT_FOCUS_LOST);
                SDL_PushEvent(&lost);
                later = std::thread(PushLater,
                                    std::vector<SDL_Event>{Window(SDL_WINDOWEVENT_EXPOSED),
                                                           Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
                                    awayMs);
            } else {
                SDL_Event quit = Plain(SDL_QUIT);
                SDL_PushEvent(&quit);
            }
        });
    // Joined before the checks, because a failing ASSERT returns at once and destroying a thread
    // that is still joinable ends the program.
    later.join();
    EXPECT_EQ(recorder.calls, "pause; expose while away; resume; quit");
    // One frame before the pause and one after the resume; a third would have run while away or
    // after the quit was pushed. The check below reads frames[1], so a wrong count must stop the
    // test here.
    ASSERT_EQ(frames.size(), 2u);
    // The time away is not handed to the first frame back.
    EXPECT_LT(frames[1], awayMs / 2000.0);
    // A loop spinning while away would ask thousands of times; a waiting one asks once per event
    // and once per timeout of its wait.
    EXPECT_LT(asleepAsked, 30);
}

}  // namespace
}  // namespace bv
