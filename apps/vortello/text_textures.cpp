#include "text_textures.h"

#include <algorithm>
#include <cstdio>

namespace vortello::desktop {

namespace {
constexpr std::int64_t kKeepFrames = 180;
// Resizing the window walks through many sizes; past this many open fonts start afresh.
constexpr std::size_t kMaxFonts = 24;
}  // namespace

TextTextures::TextTextures(SDL_Renderer* renderer, std::string fontPath)
    : renderer_(renderer), fontPath_(std::move(fontPath)) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        std::fprintf(stderr, "vortello: text disabled, the font library did not start: %s\n", TTF_GetError());
        fontUsable_ = false;
    }
}

TextTextures::~TextTextures() {
    for (auto& [key, cached] : entries_) Release(cached);
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
}

void TextTextures::Release(Cached& cached) {
    for (const Tinted& t : cached.tinted) SDL_DestroyTexture(t.texture);
    SDL_FreeSurface(cached.glyphs);
}

TTF_Font* TextTextures::Font(int pixelSize) {
    if (!fontUsable_) return nullptr;
    if (const auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    if (fonts_.size() >= kMaxFonts) {
        // Textures keep their pixels; only the fonts go.
        for (auto& [size, font] : fonts_) TTF_CloseFont(font);
        fonts_.clear();
    }
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (font == nullptr) {
        std::fprintf(stderr, "vortello: text disabled, cannot open the font %s: %s\n", fontPath_.c_str(), TTF_GetError());
        fontUsable_ = false;
        return nullptr;
    }
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    fonts_[pixelSize] = font;
    return font;
}

SDL_Surface* TextTextures::Layout(const std::string& text, int pixelSize, int wrapWidth) {
    TTF_Font* font = Font(pixelSize);
    if (font == nullptr) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(std::max(wrapWidth, 0)));
    if (rendered == nullptr) return nullptr;
    SDL_Surface* glyphs = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    return glyphs;
}

// The glyphs in the tint, worked out as the renderer's colour and alpha modulation would.
SDL_Texture* TextTextures::MakeTinted(SDL_Surface* glyphs, Tint tint) {
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    if (copy == nullptr) return nullptr;
    for (int y = 0; y < copy->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(copy->pixels) + y * copy->pitch);
        for (int x = 0; x < copy->w; ++x) {
            const Uint32 p = row[x];
            const Uint32 a = ((p >> 24) * tint.a) / 255, r = (((p >> 16) & 0xff) * tint.r) / 255,
                         g = (((p >> 8) & 0xff) * tint.g) / 255, b = ((p & 0xff) * tint.b) / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, copy);
    SDL_FreeSurface(copy);
    if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

TextTextures::Entry TextTextures::Get(const std::string& text, int pixelSize, int wrapWidth, Tint tint) {
    if (text.empty() || pixelSize <= 0) return {};
    std::string key = text;
    key += '\x1f';
    key += std::to_string(pixelSize);
    key += '\x1f';
    key += std::to_string(wrapWidth);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        if (Font(pixelSize) == nullptr) return {};
        // A layout that failed is remembered as nothing, so it is not retried every frame.
        it = entries_.emplace(std::move(key), Cached{Layout(text, pixelSize, wrapWidth), {}, frame_}).first;
    }
    Cached& cached = it->second;
    cached.lastUsed = frame_;
    if (cached.glyphs == nullptr) return {};
    const auto tinted = std::find_if(cached.tinted.begin(), cached.tinted.end(), [&](const Tinted& t) { return t.tint == tint; });
    SDL_Texture* texture = tinted != cached.tinted.end() ? tinted->texture : nullptr;
    if (tinted == cached.tinted.end()) {
        texture = MakeTinted(cached.glyphs, tint);
        cached.tinted.push_back({tint, texture});
    }
    return {texture, cached.glyphs->w, cached.glyphs->h};
}

void TextTextures::EndFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            Release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vortello::desktop
