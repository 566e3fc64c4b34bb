/*
 * Keeps textures under string keys and ages them by a frame counter. Find and Add stamp an entry
 * with the current frame, and EndFrame advances the counter and now and then sweeps out stale
 * entries. Returned pointers stay valid until their entry is erased, even as the map grows.
 */
#include "backend/sdl/TextureCache.h"

#include <SDL.h>

namespace bv {

TextureCache::~TextureCache() {
    Clear();
}

TextureCache::Entry* TextureCache::Find(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    it->second.lastUsed = frame_;
    return &it->second;
}

TextureCache::Entry* TextureCache::Add(const std::string& key, SDL_Surface* surface, bool tinted) {
    if (!surface) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
    Entry e;
    e.texture = tex;
    e.width = surface->w;
    e.height = surface->h;
    e.fullWidth = surface->w;
    e.fullHeight = surface->h;
    e.tinted = tinted;
    e.lastUsed = frame_;
    // Freed on texture failure too, so the caller must not touch the surface after Add.
    SDL_FreeSurface(surface);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        SDL_DestroyTexture(it->second.texture);
        it->second = e;
        return &it->second;
    }
    return &entries_.emplace(key, e).first->second;
}

void TextureCache::EndFrame(std::uint64_t maxAge) {
    ++frame_;
    // Sweeps run every 120 frames, so entries can outlive maxAge: at the default 600, one last
    // used at frame 10 survives frame 600 and goes at 720.
    if (frame_ % 120 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > maxAge) {
            SDL_DestroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::Clear() {
    for (auto& [key, e] : entries_) SDL_DestroyTexture(e.texture);
    entries_.clear();
}

}  // namespace bv
