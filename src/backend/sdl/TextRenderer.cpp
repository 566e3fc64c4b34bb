/*
 * Turns UTF-8 text into ARGB8888 surfaces. Render breaks the text with WrapLines, has LayoutLine
 * split each line into runs with a font, position and width, has RenderLine draw those runs onto
 * one surface, and stacks the results. Fonts come from a cache keyed by font index and pixel size.
 * Direction, script and outline are settings on the cached font itself, so they are set again
 * before a run is measured or drawn. Open has to succeed first, because it starts SDL_ttf and sets
 * the folder the fonts load from.
 */
#include "backend/sdl/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace bv {

namespace {

// Straight-alpha "over" of src onto dst at (ox, oy).
void Composite(SDL_Surface* dst, SDL_Surface* src, int ox, int oy) {
    // A surface in another format is converted to a temporary copy, freed at the end; src itself
    // stays with the caller.
    SDL_Surface* s = src->format->format == SDL_PIXELFORMAT_ARGB8888
                         ? src
                         : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!s) return;
    for (int y = 0; y < s->h; ++y) {
        int dy = oy + y;
        if (dy < 0 || dy >= dst->h) continue;
        auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
        for (int x = 0; x < s->w; ++x) {
            int dx = ox + x;
            if (dx < 0 || dx >= dst->w) continue;
            Uint32 sp = in[x];
            float sa = (sp >> 24) / 255.0f;
            // Skipping clear pixels also keeps oa above zero, so the division below is defined.
            if (sa <= 0) continue;
            Uint32 dp = out[dx];
            float da = (dp >> 24) / 255.0f;
            float oa = sa + da * (1 - sa);
            auto ch = [&](int shift) {
                float sc = ((sp >> shift) & 0xff) / 255.0f, dc = ((dp >> shift) & 0xff) / 255.0f;
                // Colours are weighted by alpha, then divided by the resulting alpha to stay
                // straight. Over a clear pixel da is 0 and oa equals sa, so v is just sc and soft
                // letter edges do not darken. White at alpha 128 over opaque black gives oa = 1
                // and v = 0.502, stored as 128.
                float v = (sc * sa + dc * da * (1 - sa)) / oa;
                return static_cast<Uint32>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)) << shift;
            };
            out[dx] = (static_cast<Uint32>(std::lround(oa * 255)) << 24) | ch(16) | ch(8) | ch(0);
        }
    }
    if (s != src) SDL_FreeSurface(s);
}

// The colour's own alpha is dropped: text is drawn opaque, and its transparency comes from glyph
// coverage alone.
SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {b(c.r), b(c.g), b(c.b), 255};
}

}  // namespace

TextRenderer::~TextRenderer() {
    // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit.
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
    if (ttfStarted_) TTF_Quit();
}

bool TextRenderer::Open(const std::string& fontDir, std::string* error) {
    for (const char* file : kFontFiles) {
        std::string path = fontDir + "/" + file;
        if (!std::ifstream(path, std::ios::binary)) {
            if (error) *error = "missing font file " + path;
            return false;
        }
    }
    // A repeated Open must not call TTF_Init again, since the destructor calls TTF_Quit just once.
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            if (error) *error = std::string("cannot start the font engine: ") + TTF_GetError();
            return false;
        }
        ttfStarted_ = true;
    }
    // Set only after every check has passed; Render returns null while it is empty.
    dir_ = fontDir;
    return true;
}

bool TextRenderer::HasShaping() {
    int major = 0, minor = 0, patch = 0;
    TTF_GetHarfBuzzVersion(&major, &minor, &patch);
    return major > 0;
}

// Index 0 is Latin regular, 1 Latin bold, 2 Arabic regular and 3 Arabic bold, so callers add 2 for
// the script and 1 for bold. The size is clamped before the key is built, so sizes 2 and 4 share
// one entry.
TTF_Font* TextRenderer::Font(int which, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 400);
    auto key = std::make_pair(which, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont((dir_ + "/" + kFontFiles[which]).c_str(), pixelSize);
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // A failed open is stored as null too, so the file is not tried again on every call; callers
    // must handle null.
    fonts_[key] = font;
    return font;
}

int TextRenderer::LineHeight(int pixelSize) {
    TTF_Font* f = Font(0, pixelSize);
    return f ? TTF_FontHeight(f) : pixelSize;
}

TextLineLayout TextRenderer::LayoutLine(const std::string& line, int pixelSize, bool bold) {
    TextLineLayout out;
    BidiLine bidi = SplitBidi(line);
    out.rtl = bidi.rtlParagraph;
    TTF_Font* arabic = Font(2 + (bold ? 1 : 0), pixelSize);
    // The Arabic font lacks some punctuation: such characters go to the Latin font, keeping the
    // run's direction (an RTL run's pieces are then placed right to left).
    std::vector<TextRun> runs;
    for (auto& r : bidi.runs) {
        // Without an Arabic font the run stays whole, and the measuring loop below gives it zero
        // width.
        if (!r.arabicScript || !arabic) {
            runs.push_back(r);
            continue;
        }
        std::vector<TextRun> pieces;
        std::u32string text = DecodeUtf8(r.utf8), cur;
        bool curArabic = true;
        for (char32_t c : text) {
            // The zero-width non-joiner and joiner count as provided, because cutting the run at
            // them would break the shaping of the letters around them.
            bool provided =
                c == 0x200c || c == 0x200d || TTF_GlyphIsProvided32(arabic, static_cast<Uint32>(c));
            // The cur.empty() test stops a run that begins with a missing character from producing
            // an empty first piece.
            if (provided != curArabic && !cur.empty()) {
                TextRun p = r;
                p.utf8 = EncodeUtf8(cur);
                p.arabicScript = curArabic;
                pieces.push_back(p);
                cur.clear();
            }
            curArabic = provided;
            cur.push_back(c);
        }
        if (!cur.empty()) {
            TextRun p = r;
            p.utf8 = EncodeUtf8(cur);
            p.arabicScript = curArabic;
            pieces.push_back(p);
        }
        // Pieces were collected in reading order, but runs are stored from left to right. Letters
        // A, a missing mark, then letters B become B, mark, A.
        if (r.rtl) std::reverse(pieces.begin(), pieces.end());
        runs.insert(runs.end(), pieces.begin(), pieces.end());
    }
    int x = 0;
    for (auto& r : runs) {
        TTF_Font* f = Font((r.arabicScript ? 2 : 0) + (bold ? 1 : 0), pixelSize);
        int w = 0, h = 0;
        if (f) {
            // Shaping changes the width, so direction and script are set before measuring, just as
            // RenderLine sets them before drawing.
            TTF_SetFontDirection(f, r.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
            TTF_SetFontScriptName(f, r.arabicScript ? "Arab" : "Latn");
            TTF_SizeUTF8(f, r.utf8.c_str(), &w, &h);
        }
        out.runs.push_back({r, x, w});
        // Runs are placed end to end: widths 40 and 25 give x = 0 and 40, and a line width of 65.
        x += w;
    }
    out.width = x;
    return out;
}

void TextRenderer::LineMetrics(const TextLineLayout& layout, int pixelSize, bool bold, int* ascent,
                               int* descent) {
    int a = 0, d = 0;
    bool any = false;
    for (auto& pr : layout.runs) {
        TTF_Font* f = Font((pr.run.arabicScript ? 2 : 0) + (bold ? 1 : 0), pixelSize);
        if (!f) continue;
        a = std::max(a, TTF_FontAscent(f));
        // SDL_ttf reports descent as a negative number, so it is negated to a distance below the
        // baseline.
        d = std::max(d, -TTF_FontDescent(f));
        any = true;
    }
    // A line with no usable run, such as a blank one, takes the Latin font's metrics and so keeps
    // its height. With no font either, size 20 gives 20 above and 5 below.
    if (!any) {
        TTF_Font* f = Font(bold ? 1 : 0, pixelSize);
        a = f ? TTF_FontAscent(f) : pixelSize;
        d = f ? -TTF_FontDescent(f) : pixelSize / 4;
    }
    *ascent = a;
    *descent = d;
}

SDL_Surface* TextRenderer::RenderLine(const TextLineLayout& layout, int pixelSize, Color color, bool bold,
                                      int outlinePx, Color outlineColor) {
    int ascent = 0, descent = 0;
    LineMetrics(layout, pixelSize, bold, &ascent, &descent);
    int o = std::max(0, outlinePx);
    struct Part {
        SDL_Surface* surface;
        int x, y;
    };
    std::vector<Part> parts;
    int width = std::max(1, layout.width) + 2 * o;
    auto shape = [&](TTF_Font* f, const TextRun& run) {
        TTF_SetFontDirection(f, run.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(f, run.arabicScript ? "Arab" : "Latn");
    };
    // Outlines first (all runs), then the letters, so no outline covers a neighbour's letters.
    for (int pass = o > 0 ? 0 : 1; pass < 2; ++pass) {
        for (auto& pr : layout.runs) {
            TTF_Font* f = Font((pr.run.arabicScript ? 2 : 0) + (bold ? 1 : 0), pixelSize);
            if (!f || pr.run.utf8.empty()) continue;
            shape(f, pr.run);
            if (pass == 0) TTF_SetFontOutline(f, o);
            SDL_Surface* s =
                TTF_RenderUTF8_Blended(f, pr.run.utf8.c_str(), ToSdl(pass == 0 ? outlineColor : color));
            // The font is shared through the cache, so the outline is cleared at once, before its
            // ascent is read below or anyone else measures with it.
            if (pass == 0) TTF_SetFontOutline(f, 0);
            if (!s) continue;
            // All runs share one baseline, so a font with a smaller ascent starts lower. Letters
            // also move in by o, as the outline extends that far beyond them. With ascent 20, font
            // ascent 16 and o = 2, the outline goes to y = 4 and the letters to y = 6.
            int x = pr.x + (pass == 0 ? 0 : o), y = ascent - TTF_FontAscent(f) + (pass == 0 ? 0 : o);
            parts.push_back({s, x, y});
            // Glyphs can reach past their advance, so the surface widens rather than cutting them
            // off.
            width = std::max(width, x + s->w);
        }
    }
    SDL_Surface* line = SDL_CreateRGBSurfaceWithFormat(0, width, std::max(1, ascent + descent + 2 * o), 32,
                                                       SDL_PIXELFORMAT_ARGB8888);
    for (auto& p : parts) {
        // Parts are freed even when the line surface could not be created.
        if (line) Composite(line, p.surface, p.x, p.y);
        SDL_FreeSurface(p.surface);
    }
    return line;
}

std::vector<std::string> TextRenderer::WrapLines(const std::string& text, int pixelSize, bool bold,
                                                 int maxWidth) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The <= lets a trailing newline yield a last empty line: "a\n" gives "a" and "".
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (maxWidth <= 0 || LayoutLine(para, pixelSize, bold).width <= maxWidth) {
            out.push_back(para);
        } else {
            std::string cur;
            std::size_t i = 0;
            while (i <= para.size()) {
                std::size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                std::string candidate = cur.empty() ? word : cur + " " + word;
                // The whole candidate is laid out again, since joined text need not be as wide as
                // its words added up. If "one two" measures 90 and "one two three" 140, a limit of
                // 100 ends the line after "two". A single word wider than the limit is kept whole
                // on its own line.
                if (!cur.empty() && LayoutLine(candidate, pixelSize, bold).width > maxWidth) {
                    out.push_back(cur);
                    cur = word;
                } else {
                    cur = candidate;
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            out.push_back(cur);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

// The caller owns the returned surface. Null also comes back before a successful Open or when no
// line could be drawn.
SDL_Surface* TextRenderer::Render(const std::string& text, int pixelSize, Color color, bool bold,
                                  int maxWidth, int align, bool* rtl, int outlinePx, Color outlineColor) {
    if (rtl) *rtl = false;
    if (text.empty() || dir_.empty()) return nullptr;
    auto lines = WrapLines(text, pixelSize, bold, maxWidth);
    std::vector<SDL_Surface*> rendered;
    int width = 1, height = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TextLineLayout layout = LayoutLine(lines[i], pixelSize, bold);
        if (i == 0 && rtl) *rtl = layout.rtl;
        SDL_Surface* s = RenderLine(layout, pixelSize, color, bold, outlinePx, outlineColor);
        rendered.push_back(s);
        if (s) {
            width = std::max(width, s->w);
            height += s->h;
        }
    }
    SDL_Surface* out =
        height > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    int y = 0;
    for (SDL_Surface* s : rendered) {
        if (!s) continue;
        if (out) {
            // For a 60-pixel line in a width of 100, x is 0, 20 or 40 for left, centre and right.
            int x = align < 0 ? 0 : (align > 0 ? width - s->w : (width - s->w) / 2);
            // Copies pixels with their alpha as they are; blending onto the clear surface would
            // darken the soft edges.
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_Rect dst{x, y, s->w, s->h};
            SDL_BlitSurface(s, nullptr, out, &dst);
        }
        y += s->h;
        SDL_FreeSurface(s);
    }
    return out;
}

}  // namespace bv
