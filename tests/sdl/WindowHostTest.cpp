/*
 * Drives a window host from outside with SDL events and clock steps, then checks what a player
 * would notice: pixels read back, button states, pausing and quitting. Each test begins with the
 * fixture's `Open`, whose first argument decides whether live input counts: with `true` the mouse
 * and a lost focus are ignored, with `false` they are obeyed. Nodes are looked up by name, and
 * their world positions give the place to click or sample, so the tests follow the layout instead
 * of fixed pixels.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <set>

#include "HostFixture.h"
#include "backend/native/SqliteProfileStorage.h"
#include "platform/World.h"

namespace bv {
namespace {

Node* Find(WindowHost& host, const std::string& name) {
    return host.App().GetWorld().SceneRoot().Find(name);
}

// The left mouse button going down or up at a window pixel.
SDL_Event LeftButton(Uint32 type, Vec2 pixel) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    // SDL 2 mouse events carry whole pixels, so the fraction is cut off: 612.7 becomes 612.
    e.button.x = static_cast<int>(pixel.x);
    e.button.y = static_cast<int>(pixel.y);
    return e;
}

TEST_F(HostTest, ScreenshotShowsTheGameNotABlankFrame) {
    WindowHost& host = Open(true);
    host.Advance(2);
    std::string path = dir_.Path() + "/shot.png", error;
    ASSERT_TRUE(host.Screenshot(path, &error)) << error;
    SDL_Surface* raw = IMG_Load(path.c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    // The PNG loads in whatever layout it was saved with; after this conversion each pixel is one
    // `Uint32`, which the loop below relies on.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 540);
    EXPECT_EQ(shot->h, 960);
    std::set<Uint32> colours;
    for (int y = 0; y < shot->h; y += 2) {
        // Rows lie `pitch` bytes apart, which can be more than four times the width, so the step
        // is taken in bytes before the cast.
        auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(shot->pixels) + y * shot->pitch);
        // Every second pixel both ways gives 270 x 480 = 129600 samples. The mask drops alpha, so
        // pixels that differ only there count as one colour.
        for (int x = 0; x < shot->w; x += 2) colours.insert(row[x] & 0xffffff);
    }
    SDL_FreeSurface(shot);
    EXPECT_GT(colours.size(), 1000u);
}

TEST_F(HostTest, NamedNodesShowTheirColoursWhereTheyStand) {
    WindowHost& host = Open(true);
    host.Advance(0.5);
    Node* energy = Find(host, "energyIcon");
    Node* spawner = Find(host, "towerSpawnerButton");
    ASSERT_TRUE(energy && spawner);
    struct Case {
        Vec2 shake;
    };
    // The second case moves the camera. What stands at world (1, 2) should then show at (1 - 0.8,
    // 2 + 0.5) = (0.2, 2.5), which is why the samples below subtract the shake.
    for (Case c : {Case{{0, 0}}, Case{{0.8f, -0.5f}}}) {
        SCOPED_TRACE(c.shake.x);
        host.App().GetWorld().MainCamera().shake = c.shake;
        host.Draw();
        // The energy bolt is yellow to orange; the creation button shows its own amber on its face.
        Color bolt = PixelAt(energy->WorldPosition() - c.shake);
        EXPECT_GT(bolt.r, 0.9f);
        EXPECT_GT(bolt.g, 0.6f);
        EXPECT_LT(bolt.g, 0.92f);
        EXPECT_LT(bolt.b, 0.45f);
        Color face = PixelAt(spawner->WorldPosition() + Vec2{1.0f, -0.15f} - c.shake);
        // 0xf2, 0xb2 and 0x33 are about 0.95, 0.70 and 0.20; the tolerance leaves green, for
        // example, between 0.58 and 0.82.
        EXPECT_NEAR(face.r, 0xf2 / 255.0f, 0.12f);
        EXPECT_NEAR(face.g, 0xb2 / 255.0f, 0.12f);
        EXPECT_NEAR(face.b, 0x33 / 255.0f, 0.12f);
    }
}

TEST_F(HostTest, ButtonLooksPressedAndDisabled) {
    WindowHost& host = Open(true);
    host.Advance(0.5);
    Node* spawner = Find(host, "towerSpawnerButton");
    ASSERT_TRUE(spawner && spawner->button);
    Vec2 at = spawner->WorldPosition() + Vec2{1.0f, -0.15f};
    auto brightness = [](Color c) { return c.r + c.g + c.b; };
    // The gap between the strongest and the weakest channel is 0 for any grey and about 0.75 for
    // the button's amber (0.95, 0.70, 0.20).
    auto spread = [](Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); };
    host.Draw();
    Color normal = PixelAt(at);
    // The flags are set on the component itself, with no input event, so only the drawing is under
    // test.
    spawner->button->pressed = true;
    host.Draw();
    Color pressed = PixelAt(at);
    // Released again first, so the third sample shows the disabled look alone.
    spawner->button->pressed = false;
    spawner->button->interactable = false;
    host.Draw();
    Color disabled = PixelAt(at);
    EXPECT_LT(brightness(pressed), brightness(normal) - 0.2f);
    EXPECT_LT(spread(disabled), 0.15f);  // grey
    EXPECT_GT(spread(normal), 0.5f);
}

TEST_F(HostTest, MouseAndTouchReachTheNodeUnderThemThroughTheLetterbox) {
    // A wide window: the canvas is centred between two bars.
    WindowHost& host = Open(false, 1080, 960);
    host.Frame(kSimFrame);
    Node* spawner = Find(host, "towerSpawnerButton");
    ASSERT_TRUE(spawner && spawner->button);
    Vec2 p = host.Box().ToPixels(spawner->WorldPosition());
    // With a 540 pixel wide canvas centred in 1080, each bar takes 270 pixels. A target beyond 400
    // is well inside the canvas, so the press can't succeed by landing near the edge.
    ASSERT_GT(p.x, 400);  // past the left bar

    host.HandleEvent(LeftButton(SDL_MOUSEBUTTONDOWN, p));
    EXPECT_TRUE(spawner->button->pressed);
    host.HandleEvent(LeftButton(SDL_MOUSEBUTTONUP, p));
    EXPECT_FALSE(spawner->button->pressed);

    // The same place touched: finger positions are fractions of the window.
    SDL_Event t{};
    t.type = SDL_FINGERDOWN;
    t.tfinger.fingerId = 3;
    // SDL gives touches as 0 to 1 across the window, bars included, so the divisors are the
    // window's size and not the canvas's: pixel 540 becomes 0.5.
    t.tfinger.x = p.x / 1080.0f;
    t.tfinger.y = p.y / 960.0f;
    host.HandleEvent(t);
    EXPECT_TRUE(spawner->button->pressed);
    t.type = SDL_FINGERUP;
    host.HandleEvent(t);
    EXPECT_FALSE(spawner->button->pressed);

    // Where the button would be without the letterbox there is only the bar's world outside.
    Letterbox plain(540, 960);
    // `plain` has no bars, so it puts the node 270 pixels further left than the real window does.
    // A host that forgot the bar offset would press the button here.
    host.HandleEvent(LeftButton(SDL_MOUSEBUTTONDOWN, plain.ToPixels(spawner->WorldPosition())));
    EXPECT_FALSE(spawner->button->pressed);
}

TEST_F(HostTest, EscapeIsTheBackKeyAndTheAppFollowsBackgroundEvents) {
    WindowHost& host = Open(false);
    host.Frame(kSimFrame);
    int backs = 0;
    auto heard = host.App().Popups().Subscribe("Back", [&] { ++backs; });
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    host.HandleEvent(key);
    key.key.repeat = 1;  // a held key is one press
    host.HandleEvent(key);
    // Cleared, or the next key would be dropped as a repeat too. Three events go in, and two
    // presses are counted.
    key.key.repeat = 0;
    key.key.keysym.sym = SDLK_AC_BACK;
    host.HandleEvent(key);
    EXPECT_EQ(backs, 2);
    // Going to the background makes the stores durable: a value set before is on disk at once.
    host.App().Prefs().SetPlayerUsername("Roya");
    SDL_Event bg{};
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    host.HandleEvent(bg);
    // A second storage opens the same folder with the same password and salt while the host still
    // runs, so it can only find what has already left the host's memory.
    auto storage =
        SqliteProfileStorage::Open(dir_.Path(), host.GetSettings().GetString("PREFS_PASSWORD"),
                                   host.GetSettings().GetString("PREFS_SALT"), host.GetLog(), nullptr);
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->Prefs().GetString("PUN"), std::optional<std::string>("Roya"));
}

SDL_Event WindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

SDL_Event AppEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

TEST_F(HostTest, TheGameStandsStillWhileTheWindowIsAwayAndShowsItsFrozenFrameWhenAsked) {
    WindowHost& host = Open(false);
    host.Frame(kSimFrame);
    World& world = host.App().GetWorld();
    Node* energy = Find(host, "energyIcon");
    ASSERT_NE(energy, nullptr);
    // Three ways to leave the window, each with the event that undoes it. The cases share one
    // host, so each has to resume fully before the next begins.
    const struct {
        const char* name;
        SDL_Event away, back;
    } cases[] = {
        {"focus", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
        {"minimised", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED)},
        {"background", AppEvent(SDL_APP_WILLENTERBACKGROUND), AppEvent(SDL_APP_DIDENTERFOREGROUND)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.HandleEvent(c.away);
        EXPECT_TRUE(host.App().IsPaused());
        // Read after the pause, so the ten frames below can be held to exact equality: not even
        // one step may be added.
        double time = world.TimeSeconds();
        for (int i = 0; i < 10; ++i) host.Frame(kSimFrame);
        EXPECT_EQ(world.TimeSeconds(), time);
        // Wiped, then exposed: the game is drawn again as it stood.
        SDL_SetRenderDrawColor(host.Renderer(), 0, 0, 0, 255);
        // With the target black, a red above 0.9 can only come from a new drawing, not from pixels
        // left over from an earlier frame.
        SDL_RenderClear(host.Renderer());
        host.HandleEvent(WindowEvent(SDL_WINDOWEVENT_EXPOSED));
        EXPECT_GT(PixelAt(energy->WorldPosition()).r, 0.9f);
        host.HandleEvent(c.back);
        EXPECT_FALSE(host.App().IsPaused());
        host.Frame(kSimFrame);
        EXPECT_GT(world.TimeSeconds(), time);
    }
}

TEST_F(HostTest, ScriptRunsIgnoreTheDesktopPointerAndFocus) {
    WindowHost& host = Open(true);
    host.Frame(kSimFrame);
    Node* spawner = Find(host, "towerSpawnerButton");
    ASSERT_TRUE(spawner && spawner->button);
    Vec2 p = host.Box().ToPixels(spawner->WorldPosition());
    // The same press on the same button takes effect when the host is opened with `false`.
    host.HandleEvent(LeftButton(SDL_MOUSEBUTTONDOWN, p));
    EXPECT_FALSE(spawner->button->pressed);
    // The script alone pauses a script run: where the desktop's focus is must not change its outcome.
    host.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(host.App().IsPaused());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    host.HandleEvent(quit);
    EXPECT_TRUE(host.QuitRequested());
}

TEST_F(HostTest, RightToLeftLabelsMirrorTheirAlignment) {
    WindowHost& host = Open(true);
    host.Frame(kSimFrame);
    struct Case {
        std::string text;
        TextAlign align;
        bool inkOnTheRight;
    };
    // The ink belongs on the right when exactly one of the two holds: the text is Arabic, or the
    // alignment is `Right`. Both together cancel out and put it on the left.
    const Case cases[] = {{"Level", TextAlign::Left, false},
                          {"سطح", TextAlign::Left, true},
                          {"سطح", TextAlign::Right, false},
                          {"Level", TextAlign::Right, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + (c.align == TextAlign::Left ? " left" : " right"));
        Node& label = host.App().GetWorld().SceneRoot().CreateChild("probeLabel");
        label.z = 100;
        label.SetLocalPosition({0, 0});
        // Eight units wide around x = 0, the label runs from -4 to 4, the outer limits of the two
        // probes below.
        label.size = {8, 1};
        label.text = TextPart{};
        label.text->text = c.text;
        label.text->size = 0.8f;
        label.text->color = {1, 0, 1, 1};
        label.text->align = c.align;
        host.Draw();
        // Counts magenta samples on a grid 0.05 apart, roughly 50 columns by 17 rows a side. The
        // middle, from -1.5 to 1.5, is left out, so only ink near an edge decides.
        auto inkIn = [&](float x0, float x1) {
            int n = 0;
            for (float x = x0; x < x1; x += 0.05f)
                for (float y = -0.4f; y <= 0.4f; y += 0.05f) {
                    Color p = PixelAt({x, y});
                    n += p.r > 0.8f && p.b > 0.8f && p.g < 0.3f;
                }
            return n;
        };
        int left = inkIn(-4, -1.5f), right = inkIn(1.5f, 4);
        if (c.inkOnTheRight) {
            EXPECT_GT(right, 10);
            EXPECT_EQ(left, 0);
        } else {
            EXPECT_GT(left, 10);
            EXPECT_EQ(right, 0);
        }
        // Removed at once, so the next case's probe isn't drawn together with this one.
        label.Destroy();
        host.App().GetWorld().RemoveDestroyedNow();
    }
}

}  // namespace
}  // namespace bv
