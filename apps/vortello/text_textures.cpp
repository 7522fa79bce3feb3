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
    for (auto& [key, cached] : entries_) SDL_DestroyTexture(cached.entry.texture);
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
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

TextTextures::Entry TextTextures::Get(const std::string& text, int pixelSize, int wrapWidth) {
    if (text.empty() || pixelSize <= 0) return {};
    std::string key = text;
    key += '\x1f';
    key += std::to_string(pixelSize);
    key += '\x1f';
    key += std::to_string(wrapWidth);
    if (const auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.entry;
    }
    TTF_Font* font = Font(pixelSize);
    if (font == nullptr) return {};
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(std::max(wrapWidth, 0)));
    Entry entry;
    if (surface != nullptr) {
        entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        entry.width = surface->w;
        entry.height = surface->h;
        SDL_FreeSurface(surface);
        if (entry.texture != nullptr) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
    entries_[key] = Cached{entry, frame_};
    return entry;
}

void TextTextures::EndFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            SDL_DestroyTexture(it->second.entry.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vortello::desktop
