#include "backend/sdl/SceneRenderer.h"

#include <SDL.h>
#include <SDL2_gfxPrimitives.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "backend/sdl/Palette.h"
#include "platform/Localization.h"
#include "platform/World.h"

namespace bv {

namespace {

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// Sizes that change every frame (scale tweens) reuse a few painted sizes: steps of a quarter octave
// upward, the rest of the way done by the renderer's scaling.
float QuantizeScale(float s) {
    s = std::abs(s);
    if (std::abs(s - 1) < 1e-3f || s <= 0) return s <= 0 ? 0 : 1;
    return std::pow(2.0f, std::ceil(std::log2(s) * 4) / 4);
}

int AreaOf(World& world) {
    for (auto& child : world.SceneRoot().Children()) {
        const std::string& n = child->name;
        if (n.size() > 4 && n.compare(0, 4, "Area") == 0)
            return std::max(1, std::min(8, std::atoi(n.c_str() + 4)));
    }
    return 1;
}

float Luminance(Color c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// The tutorial's shade leaves a lit spot where its sibling of this name stands.
constexpr const char* kSpotNode = "overlayImage";
// How far, in world units, the shade takes to darken fully past the lit spot's edge.
constexpr float kSpotFeather = 0.35f;

}  // namespace

struct SceneRenderer::Frame {
    const Localization* loc;
    Vec2 camera;
    int area;
    float ppu;
};

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, TextRenderer& text)
    : renderer_(renderer), text_(text), art_(renderer), texts_(renderer) {}

void SceneRenderer::Draw(World& world, const Localization* loc) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(palette::kBars.r), Byte(palette::kBars.g), Byte(palette::kBars.b),
                           255);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    SDL_Rect clip{static_cast<int>(std::lround(box_.CanvasX())),
                  static_cast<int>(std::lround(box_.CanvasY())),
                  static_cast<int>(std::lround(box_.CanvasWidth())),
                  static_cast<int>(std::lround(box_.CanvasHeight()))};
    SDL_RenderSetClipRect(renderer_, &clip);
    Camera& cam = world.MainCamera();
    Frame f{loc, cam.position + cam.shake, AreaOf(world), box_.PixelsPerUnit()};
    drawn_ = 0;
    FindGround(world);
    FindOccluders(world, f);
    anims_.BeginFrame(world.TimeSeconds());
    Walk(world.Root(), f);
    anims_.EndFrame();
    SDL_RenderSetClipRect(renderer_, nullptr);
    art_.EndFrame();
    texts_.EndFrame();
}

void SceneRenderer::FindGround(World& world) {
    // The road lies on the ground and nothing is drawn between the two: one opaque picture then
    // replaces a full-screen copy and a large blended one every frame.
    ground_ = nullptr;
    groundRoads_.clear();
    for (auto& area : world.SceneRoot().Children()) {
        if (!area->ActiveSelf()) continue;
        const Node* ground = nullptr;
        for (auto& c : area->Children())
            if (c->ActiveSelf() && c->style == "background" && c->image &&
                c->image->sprite.rfind("bg/", 0) == 0 && c->LocalScale() == Vec2{1, 1} && c->rotation == 0)
                ground = c.get();
        if (!ground || ground->WorldAlpha() < 0.999f) continue;
        std::vector<const Node*> roads;
        float top = -1e9f;
        for (auto& c : area->Children()) {
            if (!c->ActiveSelf() || c.get() == ground || c->z < ground->z) continue;
            bool road = c->style == "road" && c->points.size() >= 2 && c->WorldAlpha() >= 0.999f &&
                        c->Children().empty();
            if (road) {
                roads.push_back(c.get());
                top = std::max(top, c->z);
            }
        }
        if (roads.empty()) continue;
        // Anything else at or below the roads' height (or level with the ground, drawn after it)
        // would be covered: then the two stay apart.
        bool between = false;
        for (auto& c : area->Children()) {
            if (!c->ActiveSelf() || c.get() == ground ||
                std::find(roads.begin(), roads.end(), c.get()) != roads.end())
                continue;
            if (c->z >= ground->z && c->z <= top) between = true;
        }
        if (between) continue;
        ground_ = ground;
        groundRoads_ = std::move(roads);
        return;
    }
}

void SceneRenderer::FindOccluders(World& world, const Frame& f) {
    occluders_.clear();
    // They stand on the roots of the views and popups, which are the children of a scene's canvas.
    for (auto& area : world.SceneRoot().Children()) {
        if (!area->ActiveSelf()) continue;
        Node* canvas = area->Find("Canvas");
        if (!canvas || !canvas->ActiveInHierarchy()) continue;
        for (auto& screen : canvas->Children()) {
            if (!screen->ActiveSelf()) continue;
            for (auto& c : screen->Children())
                if (c->ActiveSelf() && c->tag == "Occluder" && c->WorldAlpha() >= 0.999f &&
                    c->color.a >= 0.999f && c->rotation == 0) {
                    const SDL_Rect b = ScreenBox(*c, f);
                    occluders_.push_back({c.get(), b.x, b.y, b.w, b.h});
                }
        }
    }
}

bool SceneRenderer::Occluded(const Node& node, const Frame& f) const {
    if (occluders_.empty() || node.size.x <= 0 || node.size.y <= 0) return false;
    const SDL_Rect b = ScreenBox(node, f);
    for (const auto& o : occluders_)
        if (b.x >= o.x && b.y >= o.y && b.x + b.w <= o.x + o.w && b.y + b.h <= o.y + o.h) return true;
    return false;
}

void SceneRenderer::Walk(Node& node, Frame& f) {
    if (!node.ActiveSelf() || node.IsDestroyed()) return;
    // From an occluder on, what is drawn lies over it.
    if (!occluders_.empty()) std::erase_if(occluders_, [&](const Occluder& o) { return o.node == &node; });
    float alpha = node.WorldAlpha();
    if (alpha > 0.004f && !Occluded(node, f)) {
        TriggerAnimations::Look look = anims_.For(node);
        bool painted = std::find(groundRoads_.begin(), groundRoads_.end(), &node) != groundRoads_.end();
        if (painted) {
        } else if (node.style == "road" && node.points.size() >= 2) {
            DrawRoad(node, f);
        } else if (node.style == "tutorialShade") {
            DrawShade(node, f);
        } else {
            if (look.ripple >= 0) DrawRipple(node, f, look.ripple);
            DrawArt(node, f, look);
        }
        if (look.flash >= 0) DrawFlash(node, f, look.flash);
        if (!node.points.empty() && node.style != "road") DrawLine(node, f);
        if (node.text) DrawText(node, f);
    }
    auto& kids = node.Children();
    if (kids.empty()) return;
    std::vector<Node*> order;
    order.reserve(kids.size());
    for (auto& c : kids) order.push_back(c.get());
    std::stable_sort(order.begin(), order.end(), [](Node* a, Node* b) { return a->z < b->z; });
    if (node.scroll) {
        // A scroll view's content shows only inside its viewport.
        SDL_Rect outer;
        SDL_RenderGetClipRect(renderer_, &outer);
        const bool clipped = SDL_RenderIsClipEnabled(renderer_);
        const SDL_Rect view = ScreenBox(node, f);
        SDL_Rect clip = view;
        if (clipped && !SDL_IntersectRect(&outer, &view, &clip)) return;
        if (clip.w <= 0 || clip.h <= 0) return;
        SDL_RenderSetClipRect(renderer_, &clip);
        for (Node* c : order) Walk(*c, f);
        SDL_RenderSetClipRect(renderer_, clipped ? &outer : nullptr);
        return;
    }
    for (Node* c : order) Walk(*c, f);
}

SDL_Rect SceneRenderer::ScreenBox(const Node& node, const Frame& f) const {
    const Vec2 scale = node.WorldScale();
    const float w = node.size.x * std::abs(scale.x) * f.ppu, h = node.size.y * std::abs(scale.y) * f.ppu;
    const Vec2 centre = box_.ToPixels(node.WorldPosition() - f.camera);
    const int left = static_cast<int>(std::lround(centre.x - w / 2));
    const int top = static_cast<int>(std::lround(centre.y - h / 2));
    return SDL_Rect{left, top, static_cast<int>(std::lround(centre.x + w / 2)) - left,
                    static_cast<int>(std::lround(centre.y + h / 2)) - top};
}

TextureCache::Entry* SceneRenderer::ArtTexture(const ArtRequest& request) {
    std::string key = request.Key();
    if (auto* e = art_.Find(key)) return e;
    Canvas canvas(request.width, request.height);
    ArtPainter::Paint(request, canvas);
    if (request.opacity < 1) canvas.MultiplyAlpha(request.opacity);
    bool opaque = request.sprite.rfind("bg/", 0) == 0 && request.style != "road";
    Canvas::Box kept{0, 0, canvas.Width(), canvas.Height()};
    if (ArtPainter::Sparse(request)) {
        kept = canvas.VisibleBounds();
        if (kept.w == 0) kept = {0, 0, 1, 1};
    }
    auto* e = art_.Add(key, canvas.ToSurface(kept.x, kept.y, kept.w, kept.h),
                       ArtPainter::TintedByNodeColor(request));
    if (e) {
        e->trimX = kept.x;
        e->trimY = kept.y;
        e->fullWidth = canvas.Width();
        e->fullHeight = canvas.Height();
        e->opaque = opaque;
        if (opaque) SDL_SetTextureBlendMode(e->texture, SDL_BLENDMODE_NONE);
    }
    return e;
}

void SceneRenderer::DrawArt(Node& node, Frame& f, const TriggerAnimations::Look& look) {
    if (!node.image && !ArtPainter::IsShapeStyle(node.style) && node.style != "background") return;
    if (node.style == "notice" || node.style == "tutorialCaption")
        return;  // drawn behind its text, sized to it
    Vec2 scale = node.WorldScale() * look.scale;
    Vec2 size = node.size;
    if (size.x <= 0 || size.y <= 0) {
        // A picture without a size still shows; an upgrade glow takes its slot's size.
        if (!node.image && node.style != "towerUpgradeFX") return;
        size = node.style == "towerUpgradeFX" ? Vec2{1.4f, 1.4f} : Vec2{0.8f, 0.8f};
    }
    float qx = QuantizeScale(scale.x), qy = QuantizeScale(scale.y);
    if (qx == 0 || qy == 0) return;
    ArtRequest r;
    r.sprite = node.image ? node.image->sprite : "";
    r.style = node.style;
    r.width = std::clamp(static_cast<int>(std::lround(size.x * f.ppu * qx)), 1, 4096);
    r.height = std::clamp(static_cast<int>(std::lround(size.y * f.ppu * qy)), 1, 4096);
    r.color = palette::Opaque(node.color);
    r.unit = f.ppu;
    r.area = f.area;
    ArtState state = ArtState::Normal;
    if (node.button)
        state = !node.button->interactable ? ArtState::Disabled
                : node.button->pressed     ? ArtState::Pressed
                                           : ArtState::Normal;
    if (node.style == "button") r.state = state;
    if (look.pressed) r.state = ArtState::Pressed;
    if (node.style == "bar") r.variant = node.WorldPosition().y > 0 ? 1 : 0;
    bool fillBar = ArtPainter::IsFillBar(r.sprite, r.style);
    bool fillOnly = ArtPainter::FillOnly(r.sprite, r.style);
    // Pictures with their own colours take the node colour as a tint, not as part of the texture.
    bool tinted = ArtPainter::TintedByNodeColor(r);
    if (tinted || (fillBar && !fillOnly)) r.color = {1, 1, 1, 1};
    // A shape's own translucency is painted in (steps of 2%), so a still bar blits without alpha
    // modulation, the slow path of the software renderer; fades still modulate.
    if (!tinted) r.opacity = std::clamp(std::round(node.color.a * 50) / 50, 0.02f, 1.0f);
    if (&node == ground_) {
        Vec2 corner =
            box_.ToPixels(node.WorldPosition() - f.camera) - Vec2{size.x * f.ppu / 2, size.y * f.ppu / 2};
        for (const Node* road : groundRoads_) {
            Vec2 origin = road->WorldPosition() - f.camera;
            Vec2 rs = road->WorldScale();
            std::vector<Vec2> line;
            for (auto p : road->points)
                line.push_back(box_.ToPixels({origin.x + p.x * rs.x, origin.y + p.y * rs.y}) - corner);
            r.roads.push_back(std::move(line));
        }
    }

    TextureCache::Entry* e = ArtTexture(r);
    if (!e) return;
    Vec2 p = box_.ToPixels(node.WorldPosition() - f.camera);
    float w = size.x * f.ppu * std::abs(scale.x), h = size.y * f.ppu * std::abs(scale.y);
    SDL_FRect dst{p.x - w / 2, p.y - h / 2, w, h};
    if (std::abs(w - e->fullWidth) < 0.5f && std::abs(h - e->fullHeight) < 0.5f) {
        dst.x = std::round(dst.x);
        dst.y = std::round(dst.y);
        dst.w = static_cast<float>(e->fullWidth);
        dst.h = static_cast<float>(e->fullHeight);
    }
    Color tint = e->tinted ? node.color : Color{1, 1, 1, 1};
    if (e->tinted && node.button) {
        if (state == ArtState::Disabled)
            tint = palette::Grey(tint);
        else if (state == ArtState::Pressed)
            tint = palette::Darker(tint, 0.25f);
    }
    float alpha = std::min(1.0f, node.WorldAlpha() * look.alpha / r.opacity);
    SDL_SetTextureColorMod(e->texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(e->texture, Byte(alpha));
    if (e->opaque)
        SDL_SetTextureBlendMode(e->texture, alpha < 0.999f ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    float angle = 0;
    for (const Node* n = &node; n; n = n->Parent()) angle -= n->rotation;
    int flip = (scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (scale.y < 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_FPoint pivot{dst.w / 2, dst.h / 2};
    if (e->Trimmed()) {
        // Only the part that shows was kept: it goes where it lies in the whole picture, mirrored
        // with the node, and turns about the whole picture's middle.
        float kx = dst.w / e->fullWidth, ky = dst.h / e->fullHeight;
        int ox = flip & SDL_FLIP_HORIZONTAL ? e->fullWidth - e->trimX - e->width : e->trimX;
        int oy = flip & SDL_FLIP_VERTICAL ? e->fullHeight - e->trimY - e->height : e->trimY;
        pivot = {dst.w / 2 - ox * kx, dst.h / 2 - oy * ky};
        dst = {dst.x + ox * kx, dst.y + oy * ky, e->width * kx, e->height * ky};
    }
    ++drawn_;
    if (fillBar) {
        // The filled part is cut to the fill from the left (over its track, unless the bar has a
        // back node of its own).
        float fill = std::clamp(node.image ? node.image->fill : 1.0f, 0.0f, 1.0f);
        TextureCache::Entry* fe = e;
        if (!fillOnly) {
            SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
            ArtRequest fr = r;
            fr.variant = 1;
            fe = ArtTexture(fr);
        }
        if (!fe || fill <= 0) return;
        SDL_SetTextureAlphaMod(fe->texture, Byte(alpha));
        SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(fe->width * fill))), fe->height};
        SDL_FRect fd{dst.x, dst.y, dst.w * fill, dst.h};
        SDL_RenderCopyF(renderer_, fe->texture, &src, &fd);
        return;
    }
    if (angle == 0 && flip == 0)
        SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
    else
        SDL_RenderCopyExF(renderer_, e->texture, nullptr, &dst, angle, &pivot,
                          static_cast<SDL_RendererFlip>(flip));
}

void SceneRenderer::DrawFlash(Node& node, Frame& f, float progress) {
    Vec2 size = node.size.x > 0 ? node.size : Vec2{0.6f, 0.6f};
    float px = std::max(size.x, size.y) * f.ppu * std::abs(node.WorldScale().x);
    DrawCentred("fx/hit", node, f, px, 0.6f + 0.9f * progress, node.WorldAlpha() * (1 - progress));
}

void SceneRenderer::DrawRipple(Node& node, Frame& f, float progress) {
    // Spreads from the fingertip (the node's middle) to nearly half the hand's size, fading.
    float px = 0.45f * std::max(node.size.x, node.size.y) * f.ppu * std::abs(node.WorldScale().y);
    float ease = progress * (2 - progress);
    DrawCentred("fx/ripple", node, f, px, 0.25f + 0.75f * ease,
                node.WorldAlpha() * (1 - progress * progress));
}

void SceneRenderer::DrawCentred(const std::string& sprite, Node& node, Frame& f, float sizePx, float grow,
                                float alpha) {
    // Painted once at its base size; the renderer scales it as it grows.
    ArtRequest r;
    r.sprite = sprite;
    r.width = r.height = std::clamp(static_cast<int>(std::lround(sizePx)), 2, 1024);
    TextureCache::Entry* e = ArtTexture(r);
    if (!e) return;
    Vec2 p = box_.ToPixels(node.WorldPosition() - f.camera);
    float w = e->width * grow;
    SDL_FRect dst{p.x - w / 2, p.y - w / 2, w, w};
    SDL_SetTextureColorMod(e->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(e->texture, Byte(alpha));
    SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
    ++drawn_;
}

void SceneRenderer::DrawShade(Node& node, Frame& f) {
    // Flat shade over the node's box, but for a piece around the lit spot that fades to clear in its
    // middle: four rectangles around the piece, so only the piece is a picture (painted once per
    // spot size, wherever the spot stands).
    Vec2 scale = node.WorldScale();
    Vec2 c = box_.ToPixels(node.WorldPosition() - f.camera);
    float w = node.size.x * f.ppu * std::abs(scale.x), h = node.size.y * f.ppu * std::abs(scale.y);
    SDL_Rect shade{static_cast<int>(std::lround(c.x - w / 2)), static_cast<int>(std::lround(c.y - h / 2)),
                   static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
    Uint8 alpha = Byte(node.WorldAlpha());
    Color col = palette::Opaque(node.color);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, Byte(col.r), Byte(col.g), Byte(col.b), alpha);
    auto fill = [this](SDL_Rect r) {
        if (r.w > 0 && r.h > 0) SDL_RenderFillRect(renderer_, &r);
    };
    ++drawn_;
    const Node* spot = nullptr;
    if (const Node* parent = node.Parent())
        for (auto& sibling : parent->Children())
            if (sibling->name == kSpotNode && sibling->ActiveSelf() && !sibling->IsDestroyed())
                spot = sibling.get();
    TextureCache::Entry* e = nullptr;
    if (spot && spot->size.x > 0 && spot->size.y > 0) {
        Vec2 ss = spot->WorldScale();
        float feather = std::max(1.0f, std::round(kSpotFeather * f.ppu));
        ArtRequest r;
        r.style = node.style;
        r.color = col;
        r.variant = static_cast<int>(feather);
        r.unit = f.ppu;
        r.width = std::clamp(
            static_cast<int>(std::lround(spot->size.x * f.ppu * std::abs(ss.x) + 2 * feather)), 1, 4096);
        r.height = std::clamp(
            static_cast<int>(std::lround(spot->size.y * f.ppu * std::abs(ss.y) + 2 * feather)), 1, 4096);
        e = ArtTexture(r);
    }
    if (!e) {
        fill(shade);
        return;
    }
    Vec2 at = box_.ToPixels(spot->WorldPosition() - f.camera);
    int hx = static_cast<int>(std::lround(at.x - e->width / 2.0f));
    int hy = static_cast<int>(std::lround(at.y - e->height / 2.0f));
    // The piece as far as it lies on the shade.
    int x0 = std::clamp(hx, shade.x, shade.x + shade.w),
        x1 = std::clamp(hx + e->width, shade.x, shade.x + shade.w);
    int y0 = std::clamp(hy, shade.y, shade.y + shade.h),
        y1 = std::clamp(hy + e->height, shade.y, shade.y + shade.h);
    fill({shade.x, shade.y, shade.w, y0 - shade.y});
    fill({shade.x, y1, shade.w, shade.y + shade.h - y1});
    fill({shade.x, y0, x0 - shade.x, y1 - y0});
    fill({x1, y0, shade.x + shade.w - x1, y1 - y0});
    if (x1 <= x0 || y1 <= y0) return;
    SDL_Rect src{x0 - hx, y0 - hy, x1 - x0, y1 - y0}, dst{x0, y0, x1 - x0, y1 - y0};
    SDL_SetTextureColorMod(e->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(e->texture, alpha);
    SDL_RenderCopy(renderer_, e->texture, &src, &dst);
}

void SceneRenderer::DrawRoad(Node& node, Frame& f) {
    Vec2 origin = node.WorldPosition() - f.camera;
    Vec2 scale = node.WorldScale();
    std::vector<Vec2> px;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto p : node.points) {
        Vec2 q = box_.ToPixels({origin.x + p.x * scale.x, origin.y + p.y * scale.y});
        px.push_back(q);
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    float margin = f.ppu * 0.9f;
    float left = std::floor(x0 - margin), top = std::floor(y0 - margin);
    ArtRequest r;
    r.style = "road";
    r.width = static_cast<int>(std::ceil(x1 + margin - left));
    r.height = static_cast<int>(std::ceil(y1 + margin - top));
    r.unit = f.ppu;
    r.area = f.area;
    for (auto q : px) r.points.push_back({q.x - left, q.y - top});
    std::string key = r.Key();
    // The road's box is most of the screen but the road a third of it: it is kept in tiles, empty
    // ones dropped and solid ones copied without blending.
    constexpr int kTile = 128;
    auto& tiles = roads_[key];
    if (tiles.empty()) {
        Canvas canvas(r.width, r.height);
        ArtPainter::Paint(r, canvas);
        int n = 0;
        for (int ty = 0; ty < r.height; ty += kTile)
            for (int tx = 0; tx < r.width; tx += kTile) {
                int tw = std::min(kTile, r.width - tx), th = std::min(kTile, r.height - ty);
                if (!canvas.AnyVisible(tx, ty, tw, th)) continue;
                std::string tileKey = key + "#" + std::to_string(n++);
                auto* e = art_.Add(tileKey, canvas.ToSurface(tx, ty, tw, th));
                if (!e) continue;
                if (canvas.AllOpaque(tx, ty, tw, th)) {
                    e->opaque = true;
                    SDL_SetTextureBlendMode(e->texture, SDL_BLENDMODE_NONE);
                }
                tiles.push_back({tileKey, tx, ty});
            }
        if (tiles.empty()) tiles.push_back({"", 0, 0});  // nothing to show, but do not paint again
    }
    float alpha = node.WorldAlpha();
    for (auto& t : tiles) {
        if (t.key.empty()) continue;
        TextureCache::Entry* e = art_.Find(t.key);
        if (!e) {
            // Evicted while unused: paint the road again next frame.
            roads_.erase(key);
            return;
        }
        SDL_SetTextureAlphaMod(e->texture, Byte(alpha));
        if (e->opaque)
            SDL_SetTextureBlendMode(e->texture, alpha < 0.999f ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_Rect dst{static_cast<int>(left) + t.x, static_cast<int>(top) + t.y, e->width, e->height};
        SDL_RenderCopy(renderer_, e->texture, nullptr, &dst);
    }
    ++drawn_;
}

void SceneRenderer::DrawLine(Node& node, Frame& f) {
    // Any other polyline (a path preview, a pointer's trail): a plain thick line in the node colour.
    Vec2 origin = node.WorldPosition() - f.camera;
    Vec2 scale = node.WorldScale();
    float alpha = node.WorldAlpha();
    Uint8 thick = static_cast<Uint8>(std::clamp(static_cast<int>(f.ppu * 0.08f), 1, 40));
    for (std::size_t i = 1; i < node.points.size(); ++i) {
        Vec2 a = box_.ToPixels(
            {origin.x + node.points[i - 1].x * scale.x, origin.y + node.points[i - 1].y * scale.y});
        Vec2 b =
            box_.ToPixels({origin.x + node.points[i].x * scale.x, origin.y + node.points[i].y * scale.y});
        thickLineRGBA(renderer_, static_cast<Sint16>(a.x), static_cast<Sint16>(a.y), static_cast<Sint16>(b.x),
                      static_cast<Sint16>(b.y), thick, Byte(node.color.r), Byte(node.color.g),
                      Byte(node.color.b), Byte(alpha));
    }
}

void SceneRenderer::DrawText(Node& node, Frame& f) {
    std::string s = node.DisplayText(f.loc);
    if (s.empty()) return;
    const TextPart& t = *node.text;
    Vec2 scale = node.WorldScale();
    float qy = QuantizeScale(scale.y), qx = QuantizeScale(scale.x);
    if (qy == 0 || qx == 0) return;
    int px = std::clamp(static_cast<int>(std::lround(t.size * f.ppu * kEmPerLineHeight * qy)), 4, 400);
    int boxW = node.size.x > 0 ? static_cast<int>(std::lround(node.size.x * f.ppu * qx)) : 0;
    int boxH = node.size.y > 0 ? static_cast<int>(std::lround(node.size.y * f.ppu * qy)) : 0;
    bool rtl = SplitBidi(s.substr(0, s.find('\n'))).rtlParagraph;
    TextAlign align = t.align;
    // A right-to-left text mirrors its alignment.
    if (rtl && align == TextAlign::Left)
        align = TextAlign::Right;
    else if (rtl && align == TextAlign::Right)
        align = TextAlign::Left;
    int alignSign = align == TextAlign::Left ? -1 : (align == TextAlign::Right ? 1 : 0);

    // Floating texts get an outline that reads on any ground: dark around light letters, light
    // around dark ones. Other light texts get a soft drop shadow.
    bool floating = node.style == "floatingText";
    bool light = Luminance(t.color) > 0.5f;
    int outline = floating ? std::max(1, static_cast<int>(std::lround(px * 0.09f))) : 0;
    Color outlineColor = light ? palette::kInk : palette::kWhite;
    char buf[96];
    std::snprintf(buf, sizeof buf, "|%d|%02x%02x%02x|%d|%d|%d|%d|%d", px, Byte(t.color.r), Byte(t.color.g),
                  Byte(t.color.b), t.bold ? 1 : 0, boxW, boxH, alignSign, outline);
    std::string key = s + buf;
    TextureCache::Entry* e = texts_.Find(key);
    if (!e) {
        // Fit the box: wrap between words, then shrink (down to 60%) while it overflows.
        int size = px;
        SDL_Surface* surf = nullptr;
        for (int attempt = 0; attempt < 5; ++attempt) {
            surf = text_.Render(s, size, t.color, t.bold, boxW, alignSign, nullptr, outline, outlineColor);
            if (!surf) break;
            bool fits = (boxW <= 0 || surf->w <= boxW * 1.04f) && (boxH <= 0 || surf->h <= boxH * 1.35f);
            if (fits || size <= px * 0.6f) break;
            SDL_FreeSurface(surf);
            surf = nullptr;
            size = static_cast<int>(size * 0.88f);
        }
        if (!surf) return;
        e = texts_.Add(key, surf);
        if (!e) return;
        e->rtl = rtl;
    }
    // The rest of an animated scale is done by the renderer.
    float kx = std::abs(scale.x) / qx, ky = std::abs(scale.y) / qy;
    float w = e->width * kx, h = e->height * ky;
    Vec2 c = box_.ToPixels(node.WorldPosition() - f.camera);
    float boxPxW = node.size.x * f.ppu * std::abs(scale.x);
    float x = alignSign < 0 ? c.x - boxPxW / 2 : (alignSign > 0 ? c.x + boxPxW / 2 - w : c.x - w / 2);
    if (boxPxW <= 0) x = alignSign < 0 ? c.x : (alignSign > 0 ? c.x - w : c.x - w / 2);
    SDL_FRect dst{x, c.y - h / 2, w, h};
    if (kx == 1 && ky == 1) dst.x = std::round(dst.x), dst.y = std::round(dst.y);
    float alpha = node.WorldAlpha() * t.color.a;
    if (node.style == "notice" || node.style == "tutorialCaption") {
        // A dark pill behind the notice, a box behind the tutorial's caption, sized to its text.
        bool caption = node.style == "tutorialCaption";
        float line = static_cast<float>(px) * ky;
        float padX = caption ? line * 1.1f : h * 0.7f, padY = caption ? line * 0.6f : h * 0.45f;
        ArtRequest r;
        r.style = node.style;
        r.width = static_cast<int>(std::lround(w + 2 * padX));
        r.height = static_cast<int>(std::lround(h + 2 * padY));
        if (auto* back = ArtTexture(r)) {
            // It fades with its text: a notice leaves by fading its letters.
            SDL_SetTextureAlphaMod(back->texture, Byte(alpha));
            SDL_FRect bd{dst.x - padX, dst.y - padY, static_cast<float>(back->width),
                         static_cast<float>(back->height)};
            SDL_RenderCopyF(renderer_, back->texture, nullptr, &bd);
        }
    }
    // Light letters on the caption's dark box need no shadow to read.
    if (light && !floating && node.style != "tutorialCaption") {
        SDL_SetTextureColorMod(e->texture, 0, 0, 0);
        SDL_SetTextureAlphaMod(e->texture, Byte(alpha * 0.35f));
        SDL_FRect sd{dst.x, dst.y + std::max(1.0f, h * 0.05f), dst.w, dst.h};
        SDL_RenderCopyF(renderer_, e->texture, nullptr, &sd);
    }
    SDL_SetTextureColorMod(e->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(e->texture, Byte(alpha));
    SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
    ++drawn_;
}

}  // namespace bv
