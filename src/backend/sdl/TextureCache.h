#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace bv {

// Textures by key, made once and dropped when unused for a while (damage numbers and animated sizes
// would otherwise pile up).
class TextureCache {
  public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool tinted = false;  // takes the node's colour as a tint when drawn
        bool opaque = false;  // no transparent pixel: copied without blending
        bool rtl = false;     // a text that reads right to left
        // A picture kept without its empty margins: where the kept part lies in the whole picture.
        int trimX = 0, trimY = 0, fullWidth = 0, fullHeight = 0;
        bool Trimmed() const { return fullWidth != width || fullHeight != height; }
        std::uint64_t lastUsed = 0;
    };

    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The entry for key, or null.
    Entry* Find(const std::string& key);
    // Takes ownership of the surface (freed here) and keeps its texture under key.
    Entry* Add(const std::string& key, SDL_Surface* surface, bool tinted = false);
    // Once a frame: forgets entries not used for maxAge frames.
    void EndFrame(std::uint64_t maxAge = 600);
    void Clear();
    std::size_t Size() const { return entries_.size(); }

  private:
    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Entry> entries_;
    std::uint64_t frame_ = 0;
};

}  // namespace bv
