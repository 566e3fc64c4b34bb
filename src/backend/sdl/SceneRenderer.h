#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/sdl/ArtPainter.h"
#include "backend/sdl/Letterbox.h"
#include "backend/sdl/TextRenderer.h"
#include "backend/sdl/TextureCache.h"
#include "backend/sdl/TriggerAnimations.h"

struct SDL_Renderer;
struct SDL_Rect;

namespace bv {

class Node;
class World;
class Localization;

// Draws the scene tree as it stands: every active node in drawing order (children by z, then as
// they stand), its picture or shape, then its text. Pictures and texts are painted once per size and
// kept as textures.
class SceneRenderer {
  public:
    // Texts are sized by their line height; the font's em is this share of it.
    static constexpr float kEmPerLineHeight = 0.86f;

    SceneRenderer(SDL_Renderer* renderer, TextRenderer& text);

    // Output size in pixels (the window's drawable size, or the surface's).
    void Resize(int width, int height) { box_.Resize(width, height); }
    const Letterbox& Box() const { return box_; }

    // Clears to the bars' colour and draws the world into the letterboxed canvas.
    void Draw(World& world, const Localization* loc);
    // Textures alive now (art, text).
    std::size_t CachedTextures() const { return art_.Size() + texts_.Size(); }
    int NodesDrawn() const { return drawn_; }

  private:
    struct Frame;
    void Walk(Node& node, Frame& f);
    // Finds a ground picture whose roads can be painted into it (nothing is drawn between them).
    void FindGround(World& world);
    // Opaque screens over the game (a view's backdrop tagged "Occluder"): what they cover entirely
    // is not drawn beneath them.
    void FindOccluders(World& world, const Frame& f);
    bool Occluded(const Node& node, const Frame& f) const;
    void DrawArt(Node& node, Frame& f, const TriggerAnimations::Look& look);
    void DrawFlash(Node& node, Frame& f, float progress);
    void DrawRipple(Node& node, Frame& f, float progress);
    // A picture centred on a node, painted sizePx wide and drawn `grow` times that (a flash, a ripple).
    void DrawCentred(const std::string& sprite, Node& node, Frame& f, float sizePx, float grow, float alpha);
    void DrawShade(Node& node, Frame& f);
    void DrawRoad(Node& node, Frame& f);
    void DrawText(Node& node, Frame& f);
    void DrawLine(Node& node, Frame& f);
    // The node's box in window pixels (rotation left out).
    SDL_Rect ScreenBox(const Node& node, const Frame& f) const;
    TextureCache::Entry* ArtTexture(const ArtRequest& request);

    SDL_Renderer* renderer_;
    TextRenderer& text_;
    Letterbox box_;
    TextureCache art_;
    TextureCache texts_;
    TriggerAnimations anims_;
    struct RoadTile {
        std::string key;
        int x, y;
    };
    std::map<std::string, std::vector<RoadTile>> roads_;
    const Node* ground_ = nullptr;
    std::vector<const Node*> groundRoads_;
    struct Occluder {
        const Node* node;
        int x, y, w, h;  // its box on screen, pixels
    };
    std::vector<Occluder> occluders_;
    int drawn_ = 0;
};

}  // namespace bv
