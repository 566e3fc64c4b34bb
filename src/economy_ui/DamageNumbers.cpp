#include "economy_ui/DamageNumbers.h"

#include <algorithm>

namespace bv {

namespace {

// Of the line height, in the bold face: a digit, a point, a suffix's capital and small letters
// and a narrow one, and the outline on both sides (measured against the window's text in tests/sdl).
constexpr float kDigitWidth = 0.5f;
constexpr float kPointWidth = 0.26f;
constexpr float kCapitalWidth = 0.75f;
constexpr float kSmallWidth = 0.56f;
constexpr float kNarrowWidth = 0.34f;  // i, l, f, j, t, r
constexpr float kOutline = 0.16f;

}  // namespace

float HitWeight(double damage, double maxHealth) {
    if (!(maxHealth > 0) || !(damage > 0)) return 0;
    return static_cast<float>(std::min(1.0, damage / maxHealth / kBigHitShare));
}

float NumberTextWidth(std::string_view text, float lineHeight) {
    float ems = kOutline;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            ems += kDigitWidth;
        else if (c == '.' || c == ',')
            ems += kPointWidth;
        else if (c >= 'A' && c <= 'Z')
            ems += kCapitalWidth;
        else
            ems += std::string_view("ilfjtr").find(c) != std::string_view::npos ? kNarrowWidth : kSmallWidth;
    }
    return ems * lineHeight;
}

float DamageNumberStack::Next(Ticks now, float width, float x) {
    const bool sameBurst = count_ > 0 && count_ < kRowLength && now - last_ <= SecondsToTicks(kBurstSeconds);
    float at = 0;
    if (!sameBurst) {
        count_ = 0;
        left_ = -width / 2;
        right_ = width / 2;
        rightFirst_ = x <= 0;
    } else if ((count_ % 2 == 1) == rightFirst_) {
        at = right_ + kGap + width / 2;
        right_ = at + width / 2;
    } else {
        at = left_ - kGap - width / 2;
        left_ = at - width / 2;
    }
    ++count_;
    last_ = now;
    return at;
}

}  // namespace bv
