#pragma once

#include <string_view>

#include "platform/Time.h"

namespace bv {

// How much a hit's number stands out, from 0 (a scratch: the floating text's own size) to 1 (the
// biggest, UIHelper::kBigTextSize): the share of the enemy's health the hit took, full from
// kBigHitShare on. The share rather than the number itself, so a late level's big numbers do not
// all shout.
inline constexpr double kBigHitShare = 0.4;
float HitWeight(double damage, double maxHealth);

// About how wide a number's text is drawn at that line height (digits, a point and a suffix, with
// the outline floating texts get).
float NumberTextWidth(std::string_view text, float lineHeight);

// Where one enemy's next damage number goes, sideways from the spot above the enemy: a number shown
// while the one before it still floats (within kBurstSeconds) takes the next place of a row beside
// the earlier ones, first towards the middle of the screen, then the other side, so a burst of hits
// reads as a row of numbers instead of one blot. After kRowLength numbers, or a pause, the row
// starts again at the spot.
class DamageNumberStack {
  public:
    static constexpr double kBurstSeconds = 0.5;  // a floating number's life
    static constexpr int kRowLength = 4;
    static constexpr float kGap = 0.06f;

    // The sideways offset of a number `width` wide shown at `now` by an enemy standing at `x`.
    float Next(Ticks now, float width, float x);

  private:
    Ticks last_ = 0;
    int count_ = 0;               // numbers in the current row; 0 before the first
    float left_ = 0, right_ = 0;  // the row's edges, from the spot
    bool rightFirst_ = true;
};

}  // namespace bv
