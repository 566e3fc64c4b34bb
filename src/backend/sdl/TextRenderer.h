#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/sdl/BidiRuns.h"
#include "platform/Geometry.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace bv {

// One shaped run placed on its line.
struct PlacedRun {
    TextRun run;
    int x = 0;      // left edge on the line, pixels
    int width = 0;  // advance, pixels
};

struct TextLineLayout {
    std::vector<PlacedRun> runs;  // visual order
    int width = 0;
    bool rtl = false;
};

// Draws English and Persian: each line is split into bidi runs, each run shaped by HarfBuzz (through
// SDL_ttf) in its own direction with the font of its script, and the runs are placed in visual order.
class TextRenderer {
  public:
    // The four font files the game ships, in the order the fonts are chosen.
    static constexpr const char* kFontFiles[4] = {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf",
                                                  "NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf"};

    TextRenderer() = default;
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Checks that every font file is in fontDir; false with a message naming the missing file.
    bool Open(const std::string& fontDir, std::string* error);
    // False when SDL_ttf was built without HarfBuzz (Persian would not join).
    static bool HasShaping();

    TextLineLayout LayoutLine(const std::string& line, int pixelSize, bool bold);
    // Breaks the text at '\n' and, when maxWidth > 0, between words to fit that width.
    std::vector<std::string> WrapLines(const std::string& text, int pixelSize, bool bold, int maxWidth);
    // The text in one colour on a transparent surface (straight alpha ARGB8888), lines centred on
    // each other unless align says otherwise (-1 left, 0 centre, 1 right); null for empty text.
    // *rtl tells whether the first line reads right to left.
    // outlinePx > 0 draws the letters over an outline of that width in outlineColor.
    SDL_Surface* Render(const std::string& text, int pixelSize, Color color, bool bold, int maxWidth,
                        int align, bool* rtl = nullptr, int outlinePx = 0, Color outlineColor = {0, 0, 0, 1});
    // The height of one line at that size.
    int LineHeight(int pixelSize);

  private:
    TTF_Font* Font(int which, int pixelSize);
    SDL_Surface* RenderLine(const TextLineLayout& layout, int pixelSize, Color color, bool bold,
                            int outlinePx, Color outlineColor);
    void LineMetrics(const TextLineLayout& layout, int pixelSize, bool bold, int* ascent, int* descent);
    std::string dir_;
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
    bool ttfStarted_ = false;
};

}  // namespace bv
