#include "game/shop_screen.h"

#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/button.h"
#include "engine/rect_layout.h"
#include "engine/scroll_view.h"
#include "engine/text.h"
#include "game/ui_factory.h"
#include "menus/buttons.h"
#include "progress/cloud_variables.h"
#include "progress/shop_ui.h"

namespace vortello::game {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Vector2;

constexpr Vector2 kCardSize{400, 660};
constexpr Vector2 kTabSize{300, 120};
constexpr float kRowWidth = 1800;

// A scrolling row: the view and its content of the same size, the content's children placed from
// its centre.
GameObject& ScrollRow(Scene& scene, const std::string& name, GameObject& parent, Vector2 position, Vector2 size,
                      GameObject*& content) {
    GameObject& view = MakeElement(scene, name, parent, position, size);
    auto& scroll = view.AddComponent<engine::ScrollView>();
    content = &MakeElement(scene, "Panel", view, {0, 0}, size);
    scroll.content = content;
    return view;
}

// A tab: its root is the button; the caption, the picture and the attention badge sit under
// "CategoryButton".
GameObject& BuildTabTemplate(Scene& scene, GameObject& row, GameObject& panels) {
    // Centred: four tabs land at x + 285 to x + 1140.
    GameObject& tab = MakeButton(scene, "MenuItem", row, {-712, 0}, kTabSize, "Graphics/Menu/TabButton");
    GameObject& face = MakeElement(scene, "CategoryButton", tab, {0, 0}, kTabSize);
    MakeImage(scene, "Image", face, {-95, 0}, {90, 90}, "");
    MakeText(scene, "Text", face, {45, 0}, {200, 100}, "", 32);
    GameObject& attention = MakeImage(scene, "Panel", face, {125, 42}, {40, 40}, "Graphics/Menu/Dot");
    attention.AddComponent<engine::Animator>();
    // Pressing a tab opens the panel area with only that tab's panel in it (the shop shows the panel
    // after these actions).
    GameObject* area = &panels;
    tab.GetComponent<engine::Button>()->AddPressAction([area] {
        area->SetActive(true);
        for (GameObject* panel : area->Children())
            if (panel->Name() == "ShopItem(Clone)") panel->SetActive(false);
    });
    tab.SetActive(false);
    return tab;
}

// A badge of a card's picture: what it is (an icon, where there is one) and its number.
GameObject& Badge(Scene& scene, const std::string& name, GameObject& frame, Vector2 position, const std::string& icon) {
    GameObject& badge = MakeImage(scene, name, frame, position, {130, 50}, "Graphics/Menu/BadgePlate");
    if (!icon.empty()) MakeImage(scene, "Icon", badge, {-38, 0}, {40, 40}, icon);
    MakeText(scene, "Text", badge, {icon.empty() ? 0.0f : 18.0f, 0}, {icon.empty() ? 120.0f : 84.0f, 46}, "", 30);
    badge.SetActive(false);
    return badge;
}

// A price button: the currency icon first (hidden once the element is owned), then the caption.
GameObject& PriceButton(Scene& scene, const std::string& name, GameObject& card, const std::string& icon) {
    GameObject& button = MakeButton(scene, name, card, {0, -285}, {300, 84}, "Graphics/Menu/ShopButton");
    MakeImage(scene, "Icon", button, {-105, 0}, {54, 54}, icon);
    MakeText(scene, "Text", button, {25, 0}, {220, 74}, "", 42);
    button.SetActive(false);
    return button;
}

void BuildCardTemplate(Scene& scene, GameObject& row) {
    GameObject& card = MakeImage(scene, "ShopObject", row, {-kRowWidth / 2 + 20 + kCardSize.x / 2, 0}, kCardSize,
                                 "Graphics/Menu/CardPanel");
    GameObject& imagePanel = MakeElement(scene, "ImagePanel", card, {0, 150}, {360, 300});
    GameObject& frame = MakeImage(scene, "ImageFrame", imagePanel, {0, 0}, {350, 290}, "Graphics/Menu/Frame");
    GameObject& picture = MakeButton(scene, "Image", frame, {0, 0}, {260, 220}, "");
    // A craft's card shows the craft itself, animated as it flies; the shown picture is doubled.
    MakeImage(scene, "CraftPreview", picture, {0, 0}, {130, 88}, "").SetActive(false);
    Badge(scene, "Coins", frame, {-105, 110}, "Graphics/Game/Coin");
    Badge(scene, "Gems", frame, {105, 110}, "Graphics/Game/Gem");
    Badge(scene, "Power", frame, {-105, -110}, "Graphics/Game/Powers/Bullet");
    Badge(scene, "Speed", frame, {105, -110}, "");
    MakeText(scene, "ItemNameText", card, {0, -35}, {380, 60}, "", 44);
    MakeText(scene, "ItemDescription", card, {0, -155}, {370, 170}, "", 21);
    PriceButton(scene, "Button", card, "Graphics/Game/Coin");
    PriceButton(scene, "GemButton", card, "Graphics/Game/Gem");
    card.SetActive(false);
}

// A category panel: a scrolling row of cards, the card template inside it.
GameObject& BuildCategoryTemplate(Scene& scene, GameObject& panels) {
    GameObject& panel = MakeImage(scene, "ShopItem", panels, {0, 0}, {1860, 700}, "Graphics/Menu/Panel");
    GameObject* cards = nullptr;
    ScrollRow(scene, "Scroll", panel, {0, 0}, {kRowWidth, 680}, cards);
    BuildCardTemplate(scene, *cards);
    panel.SetActive(false);
    return panel;
}

// A counter of the header: an icon and its number.
engine::Text& Counter(Scene& scene, const std::string& name, GameObject& parent, Vector2 position,
                      const std::string& icon) {
    GameObject& holder = MakeElement(scene, name, parent, position, {240, 90});
    MakeImage(scene, "Icon", holder, {-85, 0}, {64, 64}, icon);
    return *TextOf(MakeText(scene, "Text", holder, {30, 0}, {170, 80}, "0", 46));
}

void BuildHeader(Scene& scene, GameObject& screen, CloudVariables& progress) {
    MakeText(scene, "Title", screen, {-760, 470}, {360, 110}, "SHOP", 84);
    progress.shieldObjectText = &Counter(scene, "Lives", screen, {-300, 470}, "Graphics/Shop/ShieldSilver");
    progress.wallSpeedObjectText = &Counter(scene, "SlowDowns", screen, {-40, 470}, "Graphics/Shop/Icy");
    progress.coinsObjectText = &Counter(scene, "Coins", screen, {260, 470}, "Graphics/Game/Coin");
    progress.gemsObjectText = &Counter(scene, "Gems", screen, {540, 470}, "Graphics/Game/Gem");
}

}  // namespace

void BuildShopScreen(GameParts& parts, GameObject& menu) {
    Scene& scene = *parts.scene;
    CloudVariables& progress = *parts.progress;
    ShopUI& shop = *parts.shop;

    // A pressable backdrop: taps on the shop never reach the menu beneath it.
    GameObject& screen = MakeButton(scene, "ShopMenu", menu, {0, 0}, {1920, 1080}, "Graphics/Menu/ShopPanel");
    BuildHeader(scene, screen, progress);
    GameObject& back = MakeButton(scene, "BackButton", screen, {820, 470}, {220, 100}, "Graphics/Menu/Ok");
    MakeText(scene, "Text", back, {0, 0}, {200, 90}, "BACK", 56);
    Buttons* buttons = parts.buttons;
    back.GetComponent<engine::Button>()->AddPressAction([buttons] { buttons->showHome(); });

    GameObject* tabs = nullptr;
    ScrollRow(scene, "MenuScroll", screen, {0, 330}, {kRowWidth, 140}, tabs);
    MakeText(scene, "Hint", screen, {0, -90}, {1200, 120}, "Choose a category", 64);
    GameObject& panels = MakeElement(scene, "ShopMenuItems", screen, {0, -90}, {1860, 700});

    shop.menuParentObject = tabs;
    shop.menuTemplateObject = &BuildTabTemplate(scene, *tabs, panels);
    shop.categoryParentObject = &panels;
    shop.categoryTemplateObject = &BuildCategoryTemplate(scene, panels);
    progress.shopCategoryPanel = tabs;

    // Opened by the navigation bar's shop entry.
    buttons->shopMenu = &screen;
    buttons->shopMenuItems = &panels;
    screen.SetActive(false);
}

}  // namespace vortello::game
