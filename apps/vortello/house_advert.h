#pragma once

#include <functional>

#include <vector>

#include "adapters/local_ad_network.h"
#include "desktop_app.h"
#include "sdl.h"
#include "sprite_textures.h"
#include "text_textures.h"

namespace vortello::desktop {

// The local networks' advertisements as the player sees them, drawn over the scene: a full-screen
// house advertisement (one of the game's own crafts or worlds) with a countdown to its reward and
// then a close control, and a banner strip at the bottom. While an advertisement shows it takes
// every press; its close control closes it.
class HouseAdvert : public Overlay {
public:
    HouseAdvert(SDL_Renderer* renderer, SpriteTextures& sprites, TextTextures& texts,
                std::vector<LocalAdSchedule*> networks, std::vector<LocalAdSchedule*> bottomRightBanners,
                std::function<bool()> bannerRoom);

    void Paint() override;
    // True when the event is the advertisement's: it then never reaches the game.
    bool Takes(const SDL_Event& event) override;

private:
    struct Shown {
        LocalAdSchedule* network = nullptr;
        HouseAdvertisement ad;
    };
    Shown Showing() const;
    SDL_FRect CloseRect(int width, int height) const;
    void PaintAdvertisement(const HouseAdvertisement& ad, int width, int height);
    void PaintBanner(bool bottomRight, int width, int height);
    void PaintText(const std::string& text, int size, float centreX, float centreY, int wrap);

    SDL_Renderer* renderer_;
    SpriteTextures& sprites_;
    TextTextures& texts_;
    std::vector<LocalAdSchedule*> networks_;
    std::vector<LocalAdSchedule*> bottomRightBanners_;
    // Whether the screen under the overlay leaves the bottom strip to a banner (the menu's navigation
    // bar lies there).
    std::function<bool()> bannerRoom_;
};

}  // namespace vortello::desktop
