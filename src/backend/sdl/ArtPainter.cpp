/*
 * Draws the picture an ArtRequest asks for by matching its style and sprite strings against chains
 * of names and handing the canvas to the first painter that fits. Paint tries a shape style first,
 * then the sprite chain, then a plain background, and ends in the fallback. Each chain returns
 * whether it took the request, which lets the next one be tried. The static queries rest on the
 * same names and, for tinting, on a trial paint, so they follow changes to the chains.
 */
#include "backend/sdl/ArtPainter.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "backend/sdl/BoardHintArt.h"
#include "backend/sdl/CardArt.h"
#include "backend/sdl/ChestArt.h"
#include "backend/sdl/LeaderboardArt.h"
#include "backend/sdl/MapArt.h"
#include "backend/sdl/OfferArt.h"
#include "backend/sdl/Palette.h"
#include "backend/sdl/SceneryArt.h"
#include "backend/sdl/TutorialArt.h"
#include "backend/sdl/UiArt.h"
#include "backend/sdl/UnitArt.h"

namespace bv {

using namespace palette;

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Paint returns PaintStyle's answer for these names without trying the fallback, so a name added
// here needs a branch there too, or the canvas stays unpainted.
bool IsShape(std::string_view style) {
    if (BoardHintArt::IsStyle(style)) return true;
    return style == "button" || style == "bar" || style == "panel" || style == "shade" || style == "badge" ||
           style == "slot" || style == "notice" || style == "healthBar" || style == "healthBarBack" ||
           style == "road" || style == "towerUpgradeFX" || style == "tutorialShade" ||
           style == "tutorialSpot" || style == "tutorialCaption";
}

bool PaintOverlay(const ArtRequest& r, Canvas& c) {
    std::string_view s = r.sprite;
    if (s == "fx/acid" || s == "fx/acidPuddle")
        UnitArt::Acid(c);
    else if (s == "enemy/shield" || s == "ui/shield")
        UnitArt::ShieldPlate(c);
    else if (s == "enemy/ice")
        UnitArt::Ice(c);
    else if (s == "fx/slow")
        UnitArt::SlowRings(c);
    else if (s == "fx/poison")
        UnitArt::PoisonBubbles(c);
    else if (s == "fx/hit")
        UnitArt::HitBurst(c);
    else if (s == "ui/healthBar")
        UiArt::FillBarFill(c, r.color);
    else if (s == "fx/ripple")
        TutorialArt::Ripple(c);
    else
        return false;
    return true;
}

bool PaintTutorial(const ArtRequest& r, Canvas& c) {
    std::string_view s = r.sprite;
    if (s == "tutorial/hand")
        TutorialArt::Hand(c, r.state == ArtState::Pressed);
    else if (s == "tutorial/highlight")
        TutorialArt::HighlightRing(c, r.unit);
    else if (s == "tutorial/firePosition")
        TutorialArt::FirePosition(c);
    else if (s == "tutorial/reminder")
        TutorialArt::Reminder(c);
    else
        return false;
    return true;
}

bool PaintSprite(const ArtRequest& r, Canvas& c) {
    std::string_view s = r.sprite;
    // Overlays go first: "enemy/shield" and "ui/shield" would otherwise reach the enemy and icon painters.
    if (PaintOverlay(r, c) || PaintTutorial(r, c)) return true;
    // The first painter to return true ends the search, so a sprite taken here never reaches the
    // prefix branches below.
    if (ChestArt::Paint(c, s) || CardArt::Paint(c, s) || LeaderboardArt::Paint(c, s) ||
        OfferArt::Paint(c, s) || MapArt::Paint(c, s))
        return true;
    if (StartsWith(s, "bg/area")) {
        // Skips the seven characters of "bg/area": "bg/area3" gives 3, and a name without digits
        // there gives 0.
        int area = std::atoi(r.sprite.c_str() + 7);
        SceneryArt::Background(c, area);
        for (auto& road : r.roads) SceneryArt::Road(c, road, r.unit, area);
        return true;
    }
    if (s == "ui/progress") {
        r.variant ? UiArt::FillBarFill(c, palette::Hex(0xffd23f))
                  : UiArt::FillBarTrack(c, palette::Hex(0x24384c));
        return true;
    }
    // An icon name that UiArt does not take ends the search here with false; the branches below
    // are not tried.
    if (StartsWith(s, "icon/")) return UiArt::Icon(c, s.substr(5));
    if (s == "ui/trash") return UiArt::Icon(c, "trash");
    if (StartsWith(s, "ui/levelBox/")) {
        UiArt::LevelBox(c, s.substr(12));
        return true;
    }
    if (StartsWith(s, "slot/")) {
        UiArt::Slot(c, s.substr(5), r.color);
        return true;
    }
    if (StartsWith(s, "tower/")) {
        auto rest = s.substr(6);
        // "tower/Poison/2" splits into race "Poison" and tier 2. "tower/Poison" has no second
        // slash, so all of the rest is the race and the tier is 1.
        auto slash = rest.find('/');
        auto race = rest.substr(0, slash);
        int tier =
            slash == std::string_view::npos ? 1 : std::atoi(std::string(rest.substr(slash + 1)).c_str());
        UnitArt::Tower(c, race, tier);
        return true;
    }
    // Has to stand before the "enemy/" branch, whose prefix matches this name as well.
    if (s == "enemy/Boss") {
        UnitArt::Boss(c);
        return true;
    }
    if (StartsWith(s, "enemy/")) {
        UnitArt::Enemy(c, s.substr(6));
        return true;
    }
    if (StartsWith(s, "projectile/")) {
        UnitArt::Projectile(c, s.substr(11));
        return true;
    }
    // Another screen's copy of an icon ("tutorial/gem", "shop/coin") is the icon itself.
    if (auto slash = s.rfind('/');
        slash != std::string_view::npos && !StartsWith(s, "trap/") && UiArt::Icon(c, s.substr(slash + 1)))
        return true;
    // The icon lookup above passes over this prefix, so a trap that shares its name with an icon
    // still gets the trap picture.
    if (StartsWith(s, "trap/")) {
        UnitArt::Trap(c, s.substr(5));
        return true;
    }
    return false;
}

bool PaintStyle(const ArtRequest& r, Canvas& c) {
    if (BoardHintArt::Paint(r, c)) return true;
    std::string_view st = r.style;
    if (st == "road")
        SceneryArt::Road(c, r.points, r.unit, r.area);
    else if (st == "button")
        UiArt::Button(c, r.color, r.state);
    else if (st == "bar")
        UiArt::Bar(c, r.color, r.variant == 1);
    else if (st == "panel")
        UiArt::Panel(c, r.color);
    else if (st == "shade")
        c.Rect(0, 0, c.Width(), c.Height(), Paint::Flat(Opaque(r.color)));
    else if (st == "badge")
        UiArt::Badge(c, r.color);
    else if (st == "slot")
        UiArt::Slot(c, StartsWith(r.sprite, "slot/") ? std::string_view(r.sprite).substr(5) : "", r.color);
    else if (st == "notice")
        UiArt::NoticeBack(c);
    else if (st == "healthBar")
        UiArt::FillBarFill(c, r.color);
    else if (st == "healthBarBack")
        UiArt::FillBarTrack(c, r.color);
    else if (st == "towerUpgradeFX")
        UnitArt::UpgradeGlow(c);
    else if (st == "tutorialShade")
        TutorialArt::ShadeAroundSpot(c, r.color, static_cast<float>(r.variant));
    else if (st == "tutorialSpot")
        TutorialArt::SpotGlow(c, r.color, r.unit);
    else if (st == "tutorialCaption")
        TutorialArt::CaptionBack(c);
    else
        return false;
    return true;
}

}  // namespace

// Opacity and unit keep two decimals and points are rounded to whole pixels, so requests that
// differ by less can share a key. A new field that changes the picture has to be added here, or
// different pictures get the same key.
std::string ArtRequest::Key() const {
    char buf[160];
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128, written as 80.
    auto byte = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
    std::snprintf(buf, sizeof buf, "|%dx%d|%02x%02x%02x|%.2f|%d|%d|%d|%.2f", width, height, byte(color.r),
                  byte(color.g), byte(color.b), opacity, static_cast<int>(state), variant, area, unit);
    std::string key = sprite + "|" + style + buf;
    for (auto p : points) {
        std::snprintf(buf, sizeof buf, "|%.0f,%.0f", p.x, p.y);
        key += buf;
    }
    for (auto& road : roads) {
        // Marks where each road begins: two roads of one point each would otherwise give the same
        // text as one road of two points.
        key += "|road";
        for (auto p : road) {
            std::snprintf(buf, sizeof buf, "|%.0f,%.0f", p.x, p.y);
            key += buf;
        }
    }
    return key;
}

bool ArtPainter::IsShapeStyle(const std::string& style) {
    return IsShape(style);
}

// The sprite names count only when the style is not a shape, because Paint then ignores the sprite
// chain: "ui/progress" with style "panel" is a panel. "healthBar" is a shape itself, so it is
// tested on its own.
bool ArtPainter::IsFillBar(const std::string& sprite, const std::string& style) {
    return style == "healthBar" || ((sprite == "ui/progress" || FillOnly(sprite, style)) && !IsShape(style));
}

bool ArtPainter::FillOnly(const std::string& sprite, const std::string& style) {
    // A card's bars are laid over a track of their own.
    return style == "healthBar" || sprite == "ui/healthBar" || sprite == "ui/barGreen" ||
           sprite == "ui/barYellow";
}

bool ArtPainter::TintedByNodeColor(const ArtRequest& r) {
    if (IsShape(r.style) || r.sprite.empty() || IsFillBar(r.sprite, r.style)) return false;
    // The slot painter is already given the node's colour, so a tint would apply it a second time.
    if (StartsWith(r.sprite, "bg/") || StartsWith(r.sprite, "slot/")) return false;
    // Paints the sprite on a throwaway one-pixel canvas just to learn whether a painter takes it.
    // The probe carries no state, variant or roads, so the answer depends on the sprite name
    // alone.
    ArtRequest probe;
    probe.sprite = r.sprite;
    probe.width = probe.height = 1;
    Canvas canvas(1, 1);
    return PaintSprite(probe, canvas);
}

// The ink shape fills the canvas and the gradient is laid over it, inset by o, which leaves the
// outline. At 200x100, S is 100, o is 5 and the corners are 22 outside and 17 inside, so the rim
// keeps its width around the bends.
void ArtPainter::PaintFallback(const ArtRequest& r, Canvas& c) {
    float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    float S = std::min(w, h), o = std::max(1.5f, S * 0.05f);
    c.RoundRect(0, 0, w, h, S * 0.22f, Paint::Flat(kInk));
    c.RoundRect(o, o, w - 2 * o, h - 2 * o, S * 0.22f - o,
                Paint::Gradient(Lighter(Opaque(r.color), 0.15f), Darker(Opaque(r.color), 0.15f)));
}

bool ArtPainter::Paint(const ArtRequest& r, Canvas& c) {
    if (IsShape(r.style)) return PaintStyle(r, c);
    if (!r.sprite.empty() && PaintSprite(r, c)) return true;
    if (r.sprite.empty() && r.style == "background") {
        c.Rect(0, 0, c.Width(), c.Height(),
               Paint::Gradient(Lighter(Opaque(r.color), 0.1f), Darker(Opaque(r.color), 0.2f)));
        return true;
    }
    PaintFallback(r, c);
    return false;
}

}  // namespace bv
