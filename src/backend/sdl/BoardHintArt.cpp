#include "backend/sdl/BoardHintArt.h"

#include <algorithm>

#include "backend/sdl/Palette.h"
#include "backend/sdl/UiArt.h"

namespace bv {

using namespace palette;

namespace {

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A free place: a cool, quiet inset with a plus, so it reads as "room here" under the finger.
// A merge: a warm glow that spills over the slot's rim, so the equal tower stands in light.
void DropHint(Canvas& c, std::string_view sprite) {
    const bool merge = sprite.find("merge") != std::string_view::npos;
    const bool round = EndsWith(sprite, "/round");
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    float S = std::min(w, h), cx = w / 2, cy = h / 2;
    float glow = S * 0.09f, rim = std::max(1.5f, S * 0.035f);
    Color tone = merge ? Hex(0xffd23f) : Hex(0x9ff0ff);
    float inset = merge ? glow * 0.6f : S * 0.08f;
    auto shape = [&](float grow, const Paint& paint) {
        if (round)
            c.Circle(cx, cy, S / 2 - inset + grow, paint);
        else
            c.RoundRect(inset - grow, inset - grow, w - 2 * (inset - grow), h - 2 * (inset - grow),
                        S * 0.2f + grow, paint);
    };
    auto outline = [&](float thickness, const Paint& paint) {
        if (round)
            c.Ring(cx, cy, S / 2 - inset - thickness / 2, thickness, paint);
        else
            c.RoundRectOutline(inset + thickness / 2, inset + thickness / 2, w - 2 * inset - thickness,
                               h - 2 * inset - thickness, S * 0.2f - thickness / 2, thickness, paint);
    };
    if (merge) {
        shape(0, Paint::Blur(Alpha(tone, 0.75f), glow));
        shape(-glow * 0.5f, Paint::Flat(Alpha(Lighter(tone, 0.5f), 0.35f)));
        outline(rim * 1.6f, Paint::Flat(Alpha(Lighter(tone, 0.6f), 0.95f)));
        return;
    }
    shape(0, Paint::Flat(Alpha(tone, 0.2f)));
    outline(rim, Paint::Flat(Alpha(tone, 0.85f)));
    float arm = S * 0.16f, bar = std::max(1.5f, S * 0.05f);
    c.RoundRect(cx - arm, cy - bar / 2, 2 * arm, bar, bar / 2, Paint::Flat(Alpha(kWhite, 0.75f)));
    c.RoundRect(cx - bar / 2, cy - arm, bar, 2 * arm, bar / 2, Paint::Flat(Alpha(kWhite, 0.75f)));
}

// The ground a tower would cover from here: a light disc with a clear edge, faint enough to keep
// the road and the enemies readable under it.
void RangeHint(Canvas& c) {
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    float r = std::min(w, h) / 2, cx = w / 2, cy = h / 2;
    float rim = std::max(1.5f, r * 0.022f);
    c.Circle(cx, cy, r - rim, Paint::Flat(Alpha(Hex(0xe8fbff), 0.16f)));
    c.Ring(cx, cy, r - rim * 1.5f, rim * 3, Paint::Blur(Alpha(Hex(0x9ff0ff), 0.45f), rim * 2));
    c.Ring(cx, cy, r - rim * 1.5f, rim, Paint::Flat(Alpha(kWhite, 0.9f)));
}

// Over the creation button, at its size. Short of energy: a dark veil that leaves the price
// readable. Full: the button greyed out as a disabled one, with room for the word.
void ButtonShade(Canvas& c, std::string_view sprite) {
    if (sprite == "shade/full") {
        UiArt::Button(c, Hex(0x7d8a96), ArtState::Disabled);
        return;
    }
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    // The button's outline at this size (UiArt::Button): its corner and its lip.
    float S = std::min(w, h), r = S * 0.28f, o = std::max(1.5f, S * 0.035f);
    c.RoundRect(0, 0, w, h, r + o, Paint::Flat(Alpha(Hex(0x1a2230), 0.55f)));
}

}  // namespace

bool BoardHintArt::IsStyle(std::string_view style) {
    return style == "dropHint" || style == "rangeHint" || style == "buttonShade";
}

bool BoardHintArt::Paint(const ArtRequest& r, Canvas& c) {
    if (r.style == "dropHint")
        DropHint(c, r.sprite);
    else if (r.style == "rangeHint")
        RangeHint(c);
    else if (r.style == "buttonShade")
        ButtonShade(c, r.sprite);
    else
        return false;
    return true;
}

}  // namespace bv
