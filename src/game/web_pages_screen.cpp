/*
 * Creates the browser component and a column of three page buttons that call it. The main menu
 * receives pointers to the buttons, which start hidden, and a press reaches the browser through a
 * member function chosen when the button is built.
 */
#include "game/web_pages_screen.h"

#include <string>

#include "engine/button.h"
#include "game/ui_factory.h"
#include "menus/browser.h"
#include "menus/main_menu.h"

namespace vortello::game {

namespace {

using engine::GameObject;

constexpr engine::Vector2 kButtonSize{340, 100};
constexpr float kButtonGap = 130;

// Presses go through the shared instance, so the buttons work wherever the element is moved.
GameObject& PageButton(engine::Scene& scene, GameObject& pages, const std::string& name, int row,
                       const std::string& caption, void (Browser::*open)()) {
    // Rows count downwards around the middle: row 0 lies at y 130, row 1 at 0 and row 2 at -130.
    // Buttons 100 high thus leave 30 units between them.
    GameObject& button =
        MakeButton(scene, name, pages, {0, kButtonGap * (1 - row)}, kButtonSize, "Graphics/Menu/Ok");
    MakeText(scene, "Text", button, {0, 0}, {310, 76}, caption, 44);
    button.GetComponent<engine::Button>()->AddPressAction([open] {
        // Without a live browser instance a press does nothing.
        if (Browser::instance != nullptr) (Browser::instance->*open)();
    });
    button.SetActive(false);
    return button;
}

}  // namespace

void BuildWebPagesScreen(GameParts& parts, GameObject& parent) {
    engine::Scene& scene = *parts.scene;
    scene.CreateObject("Browser", parts.managers).AddComponent<Browser>(parts.services);

    GameObject& pages = MakeElement(scene, "WebPages", parent, {700, -40}, {360, 3 * kButtonGap});
    MainMenu& menu = *parts.mainMenu;
    menu.gameWebPage = &PageButton(scene, pages, "GameWebPage", 0, "WEBSITE", &Browser::OpenWebsiteURL);
    menu.shopWebPage = &PageButton(scene, pages, "ShopWebPage", 1, "WEB SHOP", &Browser::OpenShopURL);
    menu.funPage = &PageButton(scene, pages, "FunPage", 2, "FAN PAGE", &Browser::OpenFanpageURL);
}

}  // namespace vortello::game
