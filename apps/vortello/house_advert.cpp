/*
 * Draws the local ad networks' banners and full-screen advertisement over the scene, and takes
 * input while an advertisement shows. Each Paint asks the networks afresh what they show, draws
 * the banners first and the advertisement over them. Takes asks the same question, so drawing and
 * input follow the same network, and both place the close control through CloseRect. Nothing about
 * the advertisement is stored here: the networks hold that state, and closing goes back to the one
 * that is showing.
 */
#include "house_advert.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "progress/configuration.h"

namespace vortello::desktop {

namespace {

constexpr TextTextures::Tint kWhite{255, 255, 255, 255};

// The house advertisement's subject: crafts and worlds of the catalogue, taken in turn.
std::pair<std::string, std::string> Subject(int picture) {
    const auto& shop = Configuration::shopList();
    const bool craft = picture % 2 == 0;
    const auto& category =
        shop.at(craft ? Configuration::SHOP_CATEGORY_AVATARS : Configuration::SHOP_CATEGORY_WORLDS);
    // An empty category has nothing to take a remainder by; the empty sprite name makes the
    // painter skip the picture.
    if (category.elements.empty()) return {"", ""};
    // Halving gives each category its own count: picture 5 is odd, so a world, and 5 / 2 picks
    // index 2, wrapped round when the list is shorter.
    const auto& element = category.elements[static_cast<std::size_t>(picture / 2) % category.elements.size()];
    const std::string sprite = (craft ? "Graphics/Game/Planes/" : "Graphics/Game/Backgrounds/") + element.id;
    return {sprite, craft ? "Fly the " + element.name + "!" : "Discover " + element.name + "!"};
}

void Fill(SDL_Renderer* renderer, const SDL_FRect& rect, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    // Without blending the alpha would be ignored and the banner strip would be solid.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    SDL_RenderFillRectF(renderer, &rect);
}

bool Inside(const SDL_FRect& rect, float x, float y) {
    return x >= rect.x && x <= rect.x + rect.w && y >= rect.y && y <= rect.y + rect.h;
}

}  // namespace

HouseAdvert::HouseAdvert(SDL_Renderer* renderer, SpriteTextures& sprites, TextTextures& texts,
                         std::vector<LocalAdSchedule*> networks,
                         std::vector<LocalAdSchedule*> bottomRightBanners, std::function<bool()> bannerRoom)
    : renderer_(renderer),
      sprites_(sprites),
      texts_(texts),
      networks_(std::move(networks)),
      bottomRightBanners_(std::move(bottomRightBanners)),
      bannerRoom_(std::move(bannerRoom)) {}

// The first network in list order wins when several have an advertisement; a null network in the
// result means none has.
HouseAdvert::Shown HouseAdvert::Showing() const {
    for (LocalAdSchedule* network : networks_)
        if (HouseAdvertisement ad = network->Showing(); ad.showing) return {network, ad};
    return {};
}

void HouseAdvert::Paint() {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    // With no bannerRoom_ callback set, banners are allowed on every screen.
    const bool room = !bannerRoom_ || bannerRoom_();
    for (LocalAdSchedule* network : networks_) {
        if (!room || !network->BannerVisible()) continue;
        const bool bottomRight = std::find(bottomRightBanners_.begin(), bottomRightBanners_.end(), network) !=
                                 bottomRightBanners_.end();
        PaintBanner(bottomRight, width, height);
    }
    // Painted last, with an opaque background, so it covers the scene and the banners.
    if (const Shown shown = Showing(); shown.network != nullptr) PaintAdvertisement(shown.ad, width, height);
}

// A standard banner is 320 by 50 points; on the desktop it takes a third of the width.
void HouseAdvert::PaintBanner(bool bottomRight, int width, int height) {
    const float w = static_cast<float>(width) / 3.0f;
    // Keeps the 320 by 50 shape: an output 960 wide gives a strip of 320 by 50.
    const float h = w * 50.0f / 320.0f;
    const float x = bottomRight ? static_cast<float>(width) - w : (static_cast<float>(width) - w) / 2.0f;
    const SDL_FRect strip{x, static_cast<float>(height) - h, w, h};
    Fill(renderer_, strip, 30, 36, 60, 230);
    const SDL_FRect icon{strip.x + h * 0.1f, strip.y + h * 0.1f, h * 0.8f, h * 0.8f};
    if (SDL_Texture* craft = sprites_.Get("Graphics/Game/Planes/Plane"))
        SDL_RenderCopyF(renderer_, craft, nullptr, &icon);
    // The icon sits in a square of side h at the left, so the text is centred in what remains, at
    // (w + h) / 2 from the strip's left edge.
    PaintText("Fly further in Vortello!", static_cast<int>(h * 0.36f), strip.x + (w + h) / 2.0f,
              strip.y + h / 2.0f, static_cast<int>(w - h * 1.2f));
}

void HouseAdvert::PaintAdvertisement(const HouseAdvertisement& ad, int width, int height) {
    const float fw = static_cast<float>(width);
    const float fh = static_cast<float>(height);
    Fill(renderer_, {0, 0, fw, fh}, 10, 14, 30, 255);
    const auto [sprite, caption] = Subject(ad.picture);
    if (!sprite.empty()) {
        const float side = std::min(fw * 0.6f, fh * 0.55f);
        // Must match the parity test in Subject: crafts get a square frame, worlds a wide one.
        const bool craft = ad.picture % 2 == 0;
        const SDL_FRect picture = craft ? SDL_FRect{(fw - side) / 2.0f, fh * 0.16f, side, side}
                                        : SDL_FRect{fw * 0.15f, fh * 0.16f, fw * 0.7f, fh * 0.55f};
        if (SDL_Texture* texture = sprites_.Get(sprite))
            SDL_RenderCopyF(renderer_, texture, nullptr, &picture);
    }
    // Text scales with the output: a height of 720 gives 51 for the caption, 25 for the heading
    // and 34 for the shop line.
    const int size = std::max(12, height / 14);
    PaintText("Advertisement", size / 2, fw / 2.0f, fh * 0.07f, width);
    PaintText(caption, size, fw / 2.0f, fh * 0.8f, width);
    PaintText("Now in the Vortello shop", size * 2 / 3, fw / 2.0f, fh * 0.9f, width);
    const SDL_FRect close = CloseRect(width, height);
    if (ad.secondsLeft > 0.0) {
        // Rounded up, so the last fraction of a second still reads 1 and the countdown does not
        // show 0 while closing is refused.
        const std::string countdown =
            "Reward in " + std::to_string(static_cast<int>(std::ceil(ad.secondsLeft))) + " s";
        // Laid out on one line (no wrap width), so its width is the text's own.
        const TextTextures::Entry entry = texts_.Get(countdown, std::max(8, size * 2 / 3), 0, kWhite);
        const float right = close.x + close.w;
        // PaintText centres on the point it is given, so half the measured width is taken off to
        // line the text's right edge up with the close control's. The size and wrap must stay the
        // same as in the measuring call above.
        PaintText(countdown, size * 2 / 3, right - static_cast<float>(entry.width) / 2.0f,
                  close.y + close.h / 2.0f, 0);
        // The close control is not drawn until the countdown ends, as Takes ignores presses on it
        // until then.
        return;
    }
    Fill(renderer_, close, 200, 60, 60, 255);
    PaintText("X", static_cast<int>(close.h * 0.7f), close.x + close.w / 2.0f, close.y + close.h / 2.0f,
              static_cast<int>(close.w));
}

SDL_FRect HouseAdvert::CloseRect(int width, int height) const {
    // At a height of 720 the side is 60, which leaves a margin of 30 to the top and right edges.
    // Paint and Takes must both pass the renderer's output size, or the drawn control and the
    // pressed area would part.
    const float side = static_cast<float>(std::max(24, height / 12));
    return {static_cast<float>(width) - side * 1.5f, side * 0.5f, side, side};
}

void HouseAdvert::PaintText(const std::string& text, int size, float centreX, float centreY, int wrap) {
    // Small outputs can ask for tiny sizes or a negative wrap width; both are raised to a floor
    // here, and a wrap of 0 keeps the text on one line.
    const TextTextures::Entry entry = texts_.Get(text, std::max(8, size), std::max(0, wrap), kWhite);
    if (entry.texture == nullptr) return;
    const SDL_FRect rect{centreX - static_cast<float>(entry.width) / 2.0f,
                         centreY - static_cast<float>(entry.height) / 2.0f, static_cast<float>(entry.width),
                         static_cast<float>(entry.height)};
    SDL_RenderCopyF(renderer_, entry.texture, nullptr, &rect);
}

bool HouseAdvert::Takes(const SDL_Event& event) {
    const Shown shown = Showing();
    if (shown.network == nullptr) return false;
    const bool press = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_FINGERDOWN;
    // Releases, key presses and mouse motion are kept from the game as well; anything else, such
    // as a window event or a quit, passes through.
    if (!press)
        return event.type == SDL_MOUSEBUTTONUP || event.type == SDL_FINGERUP || event.type == SDL_KEYDOWN ||
               event.type == SDL_MOUSEMOTION;
    // During the countdown a press is swallowed without closing anything.
    if (shown.ad.secondsLeft > 0.0) return true;
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    float x = 0.0f;
    float y = 0.0f;
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        int windowWidth = 1;
        int windowHeight = 1;
        SDL_GetWindowSize(SDL_RenderGetWindow(renderer_), &windowWidth, &windowHeight);
        // Mouse events come in window coordinates while CloseRect is in output pixels: in a window
        // 800 wide with an output of 1600, a click at 400 becomes 800. The floor of 1 avoids
        // dividing by zero.
        x = static_cast<float>(event.button.x) * static_cast<float>(width) /
            static_cast<float>(std::max(windowWidth, 1));
        y = static_cast<float>(event.button.y) * static_cast<float>(height) /
            static_cast<float>(std::max(windowHeight, 1));
    } else {
        // SDL gives finger positions as fractions of the window, so the output size alone scales
        // them.
        x = event.tfinger.x * static_cast<float>(width);
        y = event.tfinger.y * static_cast<float>(height);
    }
    if (Inside(CloseRect(width, height), x, y)) shown.network->Close();
    // A press beside the close control is still taken, so it cannot reach the game underneath.
    return true;
}

}  // namespace vortello::desktop
