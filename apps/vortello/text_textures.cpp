/*
 * Caches drawn text in two stages. Get looks up the layout by text, size and wrap width, has
 * Layout render it once in white, then finds or makes a copy in the wanted tint with MakeTinted.
 * Textures stay owned here, so callers should ask again each frame instead of keeping one. The
 * frame counter is the clock for both kinds of eviction, so EndFrame must run once per frame,
 * after the drawing.
 */
#include "text_textures.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>
#include <cstdio>

namespace vortello::desktop {

namespace {
// About three seconds at 60 frames a second.
constexpr std::int64_t kKeepFrames = 180;
// A soft limit: tints used in the current frame are kept even beyond it.
constexpr std::size_t kMostTints = 8;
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

// Must run while the renderer and the font library are still up, since the textures and fonts
// belong to them.
TextTextures::~TextTextures() {
    for (auto& [key, cached] : entries_) Release(cached);
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
}

// Leaves the entry itself in place with dangling pointers, so the caller has to drop it right
// after.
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
        // One failed open turns off every size for good, though texts already laid out are still
        // served by Get.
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
    // MakeTinted reads pixels as 32-bit ARGB words, so any other format is converted first. The
    // caller owns the surface returned.
    if (rendered == nullptr || rendered->format->format == SDL_PIXELFORMAT_ARGB8888) return rendered;
    SDL_Surface* glyphs = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    return glyphs;
}

// The glyphs in the tint, worked out as the renderer's colour and alpha modulation would (v * m / 255,
// rounded down), through one table per channel.
SDL_Texture* TextTextures::MakeTinted(SDL_Surface* glyphs, Tint tint) {
    std::array<std::array<Uint32, 256>, 4> table{};
    // Ordered from the lowest byte of an ARGB8888 word to the highest. A value of 200 under a
    // factor of 128 gives 200 * 128 / 255 = 100, already shifted to its channel's place.
    const std::array<Uint32, 4> factor{tint.b, tint.g, tint.r, tint.a};
    for (std::size_t channel = 0; channel < 4; ++channel)
        for (Uint32 v = 0; v < 256; ++v) table[channel][v] = (v * factor[channel] / 255) << (8 * channel);
    std::vector<Uint32> pixels(static_cast<std::size_t>(glyphs->w) * static_cast<std::size_t>(glyphs->h));
    for (int y = 0; y < glyphs->h; ++y) {
        // Surface rows may be padded, so they are stepped by pitch; the output rows are packed,
        // hence the w * 4 at the upload.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(glyphs->pixels) + y * glyphs->pitch);
        Uint32* out = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(glyphs->w);
        for (int x = 0; x < glyphs->w; ++x) {
            const Uint32 p = row[x];
            out[x] = table[0][p & 0xff] | table[1][(p >> 8) & 0xff] | table[2][(p >> 16) & 0xff] | table[3][p >> 24];
        }
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, glyphs->w, glyphs->h);
    if (texture == nullptr) return nullptr;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), glyphs->w * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

// A fading text passes through many tints; only the latest few are kept, never one drawn this frame.
void TextTextures::DropOldestTint(Cached& cached) const {
    if (cached.tinted.size() < kMostTints) return;
    const auto oldest = std::min_element(cached.tinted.begin(), cached.tinted.end(),
                                         [](const Tinted& a, const Tinted& b) { return a.lastUsed < b.lastUsed; });
    // If even the oldest was used this frame, all were, and a draw already issued may still need
    // any of them.
    if (oldest->lastUsed == frame_) return;
    SDL_DestroyTexture(oldest->texture);
    cached.tinted.erase(oldest);
}

TextTextures::Entry TextTextures::Get(const std::string& text, int pixelSize, int wrapWidth, Tint tint) {
    if (text.empty() || pixelSize <= 0) return {};
    std::string key = text;
    // The separator keeps "A1" at size 2 apart from "A" at size 12.
    key += '\x1f';
    key += std::to_string(pixelSize);
    key += '\x1f';
    key += std::to_string(wrapWidth);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        // Checked before the insert, so a missing font leaves no empty entry behind.
        if (Font(pixelSize) == nullptr) return {};
        // A layout that failed is remembered as nothing, so it is not retried every frame.
        it = entries_.emplace(std::move(key), Cached{Layout(text, pixelSize, wrapWidth), {}, frame_}).first;
    }
    Cached& cached = it->second;
    cached.lastUsed = frame_;
    if (cached.glyphs == nullptr) return {};
    auto tinted = std::find_if(cached.tinted.begin(), cached.tinted.end(), [&](const Tinted& t) { return t.tint == tint; });
    if (tinted == cached.tinted.end()) {
        DropOldestTint(cached);
        // A texture that could not be made is stored as null and not retried while its tint is
        // kept. The push may move the list, so the iterator is taken afresh.
        cached.tinted.push_back({tint, MakeTinted(cached.glyphs, tint), frame_});
        tinted = std::prev(cached.tinted.end());
    }
    tinted->lastUsed = frame_;
    return {tinted->texture, cached.glyphs->w, cached.glyphs->h};
}

std::size_t TextTextures::TintCount() const {
    std::size_t n = 0;
    for (const auto& [key, cached] : entries_) n += cached.tinted.size();
    return n;
}

void TextTextures::EndFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A text last used in frame 10 goes when the counter reaches 191.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            Release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vortello::desktop
