/*
 * Cuts one UTF-8 line into pieces that can be shaped one by one and puts them in screen order.
 * SplitBidi decodes the line to code points, takes an embedding level for each from FriBidi, and
 * walks them once, closing a run whenever the level or the script changes. Whole runs are then
 * reversed by level, while the text inside each run is encoded back in logical order.
 */
#include "backend/sdl/BidiRuns.h"

#include <fribidi.h>

#include <algorithm>

namespace bv {

// The lead byte tells how many bytes follow, and each of those adds six bits: C3 A9 starts with 3,
// then (3 << 6) | 0x29 gives U+00E9. Malformed input never stops the loop; it yields U+FFFD.
std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        if (c < 0x80)
            cp = c, extra = 0;
        else if ((c >> 5) == 0x6)
            cp = c & 0x1f, extra = 1;
        else if ((c >> 4) == 0xe)
            cp = c & 0x0f, extra = 2;
        else if ((c >> 3) == 0x1e)
            cp = c & 0x07, extra = 3;
        else {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        }
        if (!ok) {
            out.push_back(0xfffd);
            // Steps over the lead byte alone, so a good character right after a broken sequence
            // survives: C3 41 gives U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

std::string EncodeUtf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800) {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xe0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

// The zero-width joiner and non-joiner (U+200D, U+200C) count as Arabic, so one inside a Persian
// word does not split it into two runs.
bool IsArabicScript(char32_t c) {
    return (c >= 0x0600 && c <= 0x06ff) || (c >= 0x0750 && c <= 0x077f) || (c >= 0x08a0 && c <= 0x08ff) ||
           (c >= 0xfb50 && c <= 0xfdff) || (c >= 0xfe70 && c <= 0xfeff) || c == 0x200c || c == 0x200d;
}

namespace {

bool IsNeutral(char32_t c) {
    // Spaces and punctuation take the script of the letters around them.
    return c == ' ' || c == 0xa0 || c == '.' || c == ',' || c == ':' || c == '!' || c == '?' || c == '-' ||
           c == '(' || c == ')' || c == '"' || c == '\'' || c == 0x2026;
}

}  // namespace

BidiLine SplitBidi(const std::string& utf8Line) {
    BidiLine line;
    std::u32string text = DecodeUtf8(utf8Line);
    if (text.empty()) return line;
    auto n = static_cast<FriBidiStrIndex>(text.size());
    std::vector<FriBidiChar> chars(text.begin(), text.end());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    fribidi_get_bidi_types(chars.data(), n, types.data());
    fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON;
    // Zero means FriBidi failed; with all levels at 0 the line is still split by script but keeps
    // its logical order.
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()))
        std::fill(levels.begin(), levels.end(), 0);
    line.rtlParagraph = base == FRIBIDI_PAR_RTL;

    // Runs of one level and one script, in logical order.
    std::vector<TextRun> logical;
    std::u32string current;
    // Matches no real level, so the first character opens a run; the flush before it finds nothing
    // to store.
    int curLevel = -1;
    int curArabic = -1;  // -1: not decided yet (only neutrals so far)
    auto flush = [&] {
        if (current.empty()) return;
        TextRun r;
        r.utf8 = EncodeUtf8(current);
        r.level = curLevel;
        r.rtl = curLevel % 2 == 1;
        // A run of neutrals alone has no letter to decide its script, so it goes by direction:
        // Arabic when right-to-left.
        r.arabicScript = curArabic == 1 || (curArabic == -1 && r.rtl);
        logical.push_back(std::move(r));
        current.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        int level = levels[i];
        int arabic = IsNeutral(c) ? -1 : (IsArabicScript(c) ? 1 : 0);
        // Neutrals never cause a script break, but a level change breaks in any case. Arabic
        // followed by Hebrew shares level 1 and is split by script, since Hebrew letters give 0.
        bool newRun = level != curLevel || (arabic != -1 && curArabic != -1 && arabic != curArabic);
        if (newRun) {
            flush();
            curLevel = level;
            curArabic = arabic;
        } else if (curArabic == -1) {
            // A run that began with neutrals takes the script of its first letter, so an opening
            // bracket stays with the word after it.
            curArabic = arabic;
        }
        current.push_back(c);
    }
    // No change follows the last run, so it has to be stored here.
    flush();

    // Visual order (rule L2): from the highest level down to the lowest odd level, reverse every
    // maximal sequence of runs at that level or above.
    int maxLevel = 0, minOdd = 1000;
    for (auto& r : logical) {
        maxLevel = std::max(maxLevel, r.level);
        if (r.level % 2) minOdd = std::min(minOdd, r.level);
    }
    // Runs A0 B1 C2 D1 E0 (letter, level): level 2 reverses C alone, level 1 turns B C D into D C
    // B, giving A D C B E. Without an odd level minOdd stays 1000 and the loop does not run.
    for (int lvl = maxLevel; lvl >= minOdd && lvl > 0; --lvl) {
        for (std::size_t i = 0; i < logical.size();) {
            if (logical[i].level < lvl) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < logical.size() && logical[j].level >= lvl) ++j;
            std::reverse(logical.begin() + static_cast<std::ptrdiff_t>(i),
                         logical.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    line.runs = std::move(logical);
    return line;
}

}  // namespace bv
