#pragma once

#include <string>
#include <vector>

namespace bv {

// A piece of one line that is shaped in one go: one direction, one script (one font).
struct TextRun {
    std::string utf8;
    bool rtl = false;
    bool arabicScript = false;  // Persian and Arabic letters: the Arabic font, script "Arab"
    int level = 0;              // bidi embedding level
};

struct BidiLine {
    std::vector<TextRun> runs;  // in visual order, left to right
    bool rtlParagraph = false;  // the line's base direction (its first strong letter)
};

// Splits a line into bidi runs (FriBidi) and script runs, and orders them for display. Characters
// inside a run stay in logical order: the shaper lays out a right-to-left run itself.
BidiLine SplitBidi(const std::string& utf8Line);

// True for the letters the Arabic font must draw.
bool IsArabicScript(char32_t c);

std::u32string DecodeUtf8(const std::string& s);
std::string EncodeUtf8(const std::u32string& s);

}  // namespace bv
