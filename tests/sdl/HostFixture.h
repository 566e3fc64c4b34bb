#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/window/WindowHost.h"
#include "platform/Geometry.h"

namespace bv {

// A fresh profile folder per test, removed afterwards.
class ScratchDir {
  public:
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "brimvale-sdl-XXXXXX").string();
        path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// The game drawn off screen by the software renderer, as the window program draws it.
class HostTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    // scripted: the virtual clock and no pointer from the desktop, as in a script run.
    WindowHost& Open(bool scripted, int width = 540, int height = 960) {
        options_.profile = dir_.Path();
        host_ = std::make_unique<WindowHost>(options_, scripted);
        std::string error;
        EXPECT_TRUE(host_->Start(&error)) << error;
        EXPECT_TRUE(host_->OpenOffscreen(width, height, &error)) << error;
        // Through the loader and the map, into the area's game scene.
        EXPECT_TRUE(host_->PlayIntoArea(&error)) << error;
        return *host_;
    }

    // The drawn colour at a world point.
    Color PixelAt(Vec2 world) {
        Vec2 p = host_->Box().ToPixels(world);
        SDL_Rect r{static_cast<int>(p.x), static_cast<int>(p.y), 1, 1};
        Uint32 px = 0;
        SDL_RenderReadPixels(host_->Renderer(), &r, SDL_PIXELFORMAT_ARGB8888, &px, 4);
        return {((px >> 16) & 0xff) / 255.0f, ((px >> 8) & 0xff) / 255.0f, (px & 0xff) / 255.0f, 1};
    }

    ScratchDir dir_;
    CommandLine options_;
    std::unique_ptr<WindowHost> host_;
};

}  // namespace bv
