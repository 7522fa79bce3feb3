// CloudVariables: the shop (its catalogue, balances, purchases and choices) and how it is shown.
#include "progress/cloud_variables.h"

#include <algorithm>
#include <utility>

#include "engine/animator.h"
#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/image.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"
#include "flight/game_manager.h"
#include "flight/player.h"
#include "flight/wall_manager.h"
#include "progress/checked_math.h"
#include "progress/cloud_game_variables.h"
#include "progress/configuration.h"
#include "progress/interface_ui.h"
#include "progress/shop_ui.h"

namespace vortello {

// The labels exist only while their panel is bound, so each is tested on its own. The counts
// themselves are changed elsewhere, and this must be called afterwards for the change to be seen.
void CloudVariables::ShowShopObjects() {
    if (shieldObjectText != nullptr) shieldObjectText->text = std::to_string(GetLivesCountNumber());
    if (wallSpeedObjectText != nullptr) wallSpeedObjectText->text = std::to_string(wallSpeedCount);
}

void CloudVariables::UpdateCoins() {
    if (coinsObjectText != nullptr) coinsObjectText->text = InterfaceUI::ConvertNumberToString(coins);
}

void CloudVariables::UpdateGems() {
    if (gemsObjectText != nullptr) gemsObjectText->text = InterfaceUI::ConvertNumberToString(gems);
}

// An index of -1 stands for the craft now selected. The scene object is matched by name against
// the catalogue id, not by its place in playersArrayObject, so the two lists may differ in order
// but the names must agree.
engine::GameObject* CloudVariables::getPlayer(int index) const {
    const auto* craft = Configuration::ShopElementAt(Configuration::SHOP_CATEGORY_AVATARS,
                                                     index == -1 ? planeNumber : index);
    if (craft == nullptr) return nullptr;
    for (engine::GameObject* object : playersArrayObject)
        if (object != nullptr && object->Name() == craft->id) return object;
    return nullptr;
}

// Shows the selected craft in the main menu. Without a matching scene object neither the picture
// nor the caption changes, so the two stay in step.
void CloudVariables::setMainMenuAnimation() {
    engine::GameObject* craft = getPlayer(-1);
    if (craft == nullptr || avatartMainMenu == nullptr) return;
    ShowCraftIn(*avatartMainMenu, *craft);
    if (avatartMainMenuText != nullptr) {
        if (const auto* element = Configuration::ShopElementAt(Configuration::SHOP_CATEGORY_AVATARS, planeNumber))
            avatartMainMenuText->text = element->name;
        if (avatartMainMenuText->Owner() != nullptr) avatartMainMenuText->Owner()->SetActive(true);
    }
}

void CloudVariables::setShopAnimation(engine::GameObject* obj, int index) const {
    engine::GameObject* craft = getPlayer(index);
    if (craft != nullptr && obj != nullptr) ShowCraftIn(*obj, *craft);
}

// Copies the look of a craft to a menu or shop object, without touching the craft. If it has
// neither an aliveImage nor a renderer, the text stays empty and clears the picture shown before.
void CloudVariables::ShowCraftIn(engine::GameObject& shown, const engine::GameObject& craft) const {
    // The craft as it flies: a craft that has just crashed wears its crash picture until the next flight.
    std::string sprite;
    if (const auto* pilot = craft.GetComponent<Player>(); pilot != nullptr && !pilot->aliveImage.empty())
        sprite = pilot->aliveImage;
    else if (const auto* renderer = craft.GetComponent<engine::SpriteRenderer>())
        sprite = renderer->sprite;
    // A UI Image is preferred and the SpriteRenderer is the fallback, so the same method serves
    // objects of either kind.
    if (auto* image = shown.GetComponent<engine::Image>())
        image->sprite = sprite;
    else if (auto* renderer = shown.GetComponent<engine::SpriteRenderer>())
        renderer->sprite = sprite;
    // The size is taken from the craft, not from the shown object, so repeated calls do not make
    // the picture grow: a craft at 0.5 is always shown at 1.0.
    const engine::Vector2 scale = craft.LocalScale();
    shown.SetLocalScale({scale.x * 2.0f, scale.y * 2.0f});
    shown.SetActive(true);

    auto* craftAnimator = craft.GetComponent<engine::Animator>();
    auto* shownAnimator = shown.GetComponent<engine::Animator>();
    if (craftAnimator != nullptr && shownAnimator != nullptr) {
        Info("App: CloudVariables: Player animation!");
        // The animator model holds parameters only; "State" 1 is the idle loop the craft plays.
        shownAnimator->speed = craftAnimator->speed;
        shownAnimator->SetInteger("State", 1);
    }
}

// Looks in the configured catalogue, while CloudShopElement looks in this player's shopList. The
// catalogue holds prices and names, the player's list holds statuses and buttons, and both are
// addressed by the same two indexes.
const ShopCategoryInterface* CloudVariables::GetShopCategory(int subIndex) {
    const auto& categories = Configuration::shopList();
    if (subIndex < 0 || static_cast<std::size_t>(subIndex) >= categories.size()) return nullptr;
    return &categories[static_cast<std::size_t>(subIndex)];
}

const ShopElementInterface* CloudVariables::GetShopElement(int subIndex, int index) {
    return Configuration::ShopElementAt(subIndex, index);
}

// The pointer leads into a vector of shopList, so it must not be kept across a rebuild of that
// list. Unqualified ShopElementInterface inside the class is the player's state; the catalogue
// type is written with vortello:: there.
CloudVariables::ShopElementInterface* CloudVariables::CloudShopElement(int subIndex, int index) {
    if (subIndex < 0 || static_cast<std::size_t>(subIndex) >= shopList.size()) return nullptr;
    auto& elements = shopList[static_cast<std::size_t>(subIndex)].elements;
    if (index < 0 || static_cast<std::size_t>(index) >= elements.size()) return nullptr;
    return &elements[static_cast<std::size_t>(index)];
}

// Returns a copy, and a default element for an index out of range, so changing the result does not
// change the shop.
CloudVariables::ShopElementInterface CloudVariables::GetCloudShopElement(int subIndex, int index) const {
    if (subIndex < 0 || static_cast<std::size_t>(subIndex) >= shopList.size()) return {};
    const auto& elements = shopList[static_cast<std::size_t>(subIndex)].elements;
    if (index < 0 || static_cast<std::size_t>(index) >= elements.size()) return {};
    return elements[static_cast<std::size_t>(index)];
}

int CloudVariables::GetCloudShopCategoryLength() const {
    return static_cast<int>(shopList.size());
}

// Gives the number of elements offered this season, or in season 0 while CloudGameVariables is not
// there. CheckShop uses it as a range from 0, so the elements on offer must stand before the held
// back ones in their category.
int CloudVariables::GetCloudShopElementsLength(int subIndex) const {
    const auto* category = GetShopCategory(subIndex);
    if (category == nullptr) return 0;
    const int season = CloudGameVariables::instance != nullptr ? CloudGameVariables::instance->shopItemsSezon : 0;
    return static_cast<int>(std::count_if(category->elements.begin(), category->elements.end(),
                                          [season](const vortello::ShopElementInterface& element) {
                                              return Configuration::IsOfferedInSeason(element, season);
                                          }));
}

void CloudVariables::SaveItemStatus(int subIndex, int index, ItemStatus status) {
    if (ShopElementInterface* element = CloudShopElement(subIndex, index)) element->itemStatus = status;
}

void CloudVariables::SaveButton(int subIndex, int index, engine::Button* button) {
    if (ShopElementInterface* element = CloudShopElement(subIndex, index)) element->button = button;
}

// The -1 for other categories matches no element index, so their bought cards are never shown as
// selected.
int CloudVariables::GetSelectedItem(int subIndex) const {
    switch (subIndex) {
        case Configuration::SHOP_CATEGORY_AVATARS: return planeNumber;
        case Configuration::SHOP_CATEGORY_WORLDS: return backgroundNumber;
        case Configuration::SHOP_CATEGORY_BLOCKS: return wallNumber;
        default: return -1;
    }
}

// Checks that the element exists in the catalogue, not that it is owned; BuyItem calls it after
// seeing BOUGHT. This stores the choice alone, and the CheckShop that follows puts it on screen.
void CloudVariables::SaveSelectedItem(int subIndex, int index) {
    if (Configuration::ShopElementAt(subIndex, index) == nullptr) {
        Warning("App: Shop: No element " + std::to_string(index) + " to select in category " + std::to_string(subIndex));
        return;
    }
    switch (subIndex) {
        case Configuration::SHOP_CATEGORY_AVATARS: planeNumber = index; break;
        case Configuration::SHOP_CATEGORY_WORLDS: backgroundNumber = index; break;
        case Configuration::SHOP_CATEGORY_BLOCKS: wallNumber = index; break;
        default: break;
    }
}

int CloudVariables::Balance(bool isGem) const {
    return isGem ? gems : coins;
}

// Pressing a card that is already owned selects it and returns false, as a missing element does.
// The other paths return true, including the one where the balance is too low, so the result alone
// does not prove a purchase.
bool CloudVariables::BuyItem(int subIndex, int index) {
    const vortello::ShopElementInterface* element = GetShopElement(subIndex, index);
    ShopElementInterface* state = CloudShopElement(subIndex, index);
    if (element == nullptr || state == nullptr) {
        Warning("App: Shop: No element " + std::to_string(index) + " to buy in category " + std::to_string(subIndex));
        return false;
    }
    if (state->itemStatus == ItemStatus::BOUGHT) {
        SaveSelectedItem(subIndex, index);
        CheckShop();
        return false;
    }
    if (state->itemStatus == ItemStatus::TO_BUY) {
        // A coin price of at least 1 wins; gems are used only without one. With coins 0 and gems
        // 50 the price is 50 gems. The reference binds to the matching balance, so the check and
        // the subtraction work on the same field.
        const bool isGem = element->coins < 1;
        const int price = isGem ? element->gems : element->coins;
        int& balance = isGem ? gems : coins;
        // The balance may have dropped since the card was refreshed (a flight's continue, say).
        if (price < 0 || balance < price) {
            Warning("App: Shop: Not enough money for " + element->name);
        } else {
            balance -= price;
            // A consumable keeps its status so that it can be bought again. Which count grows
            // depends on the catalogue name: one containing "Slow down walls" adds to
            // wallSpeedCount and any other adds to livesCount, so renaming such an element matters
            // here.
            if (!element->isConsumable)
                state->itemStatus = ItemStatus::BOUGHT;
            else if (!AddHeld(element->name.find("Slow down walls") != std::string::npos ? wallSpeedCount : livesCount,
                              element->count))
                Warning("App: Shop: Owned units held at the limit");
        }
    }
    // Spending changes what the player can afford elsewhere, so all offered cards are refreshed,
    // not just this one.
    CheckShop();
    return true;
}

// Clears the dot and the state of each tab first, because RefreshCard only ever switches them on.
// Without the reset they would stay lit after the last affordable item was bought.
void CloudVariables::CheckShop() {
    if (shopDot != nullptr) shopDot->SetActive(false);
    const int categories = GetCloudShopCategoryLength();
    for (int i = 0; i < categories; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        if (slot < shopCategoryAnimators.size()) shopCategoryAnimators[slot] = GetShopCategoryAnimator(i);
        if (slot < shopCategoryAnimatorStates.size()) shopCategoryAnimatorStates[slot] = 0;
        const int offered = GetCloudShopElementsLength(i);
        for (int e = 0; e < offered; ++e) RefreshCard(i, e);
    }
}

// Derives the status, button and tab mark of one card from the catalogue price and the balance.
// The status is updated even without a ShopUI, since BuyItem relies on it.
void CloudVariables::RefreshCard(int subIndex, int index) {
    const vortello::ShopElementInterface* element = GetShopElement(subIndex, index);
    ShopElementInterface* state = CloudShopElement(subIndex, index);
    if (element == nullptr || state == nullptr) return;
    const ShopUI* shop = ShopUI::instance;
    if (state->itemStatus == ItemStatus::BOUGHT) {
        const bool selected = index == GetSelectedItem(subIndex);
        if (shop != nullptr) selected ? shop->SetButtonAsSelected(state->button) : shop->SetButtonAsBought(state->button);
        if (selected) ApplySelection(subIndex, index);
        return;
    }
    // An element with no price in either currency is not for sale, so its status and button are
    // left as they are.
    if (element->coins <= 0 && element->gems <= 0) return;
    const bool isGem = element->coins <= 0;
    const int price = isGem ? element->gems : element->coins;
    // At a price of 100, a balance of 100 or 120 gives TO_BUY and 99 gives NOT_ENOUGH_MONEY. A
    // later refresh can turn either one into the other.
    const bool enough = Balance(isGem) >= price;
    state->itemStatus = enough ? ItemStatus::TO_BUY : ItemStatus::NOT_ENOUGH_MONEY;
    if (shop != nullptr) shop->SetButtonToBuy(state->button, price, enough, isGem);
    if (!enough) return;
    if (shopDot != nullptr) shopDot->SetActive(true);
    const auto slot = static_cast<std::size_t>(subIndex);
    if (slot < shopCategoryAnimatorStates.size()) shopCategoryAnimatorStates[slot] = 1;
}

// A record reloaded during a flight would switch the craft under the player (and refill its powers);
// the flight keeps what it started with.
void CloudVariables::ApplySelection(int subIndex, int index) {
    const bool deferred = GameManager::instance != nullptr && GameManager::instance->IsFlightShown();
    // Outside a flight the slot is set to -1, which also drops an older waiting choice; it would
    // otherwise replace the newer one when the deferred choices are applied.
    if (subIndex >= 0 && static_cast<std::size_t>(subIndex) < deferredSelections_.size())
        deferredSelections_[static_cast<std::size_t>(subIndex)] = deferred ? index : -1;
    if (!deferred) ShowSelection(subIndex, index);
}

// Does not ask whether a flight is shown, so the caller must pick the moment. Each slot is emptied
// before its choice is shown, so a second call finds nothing to repeat.
void CloudVariables::ApplyDeferredSelections() {
    for (std::size_t category = 0; category < deferredSelections_.size(); ++category) {
        const int index = std::exchange(deferredSelections_[category], -1);
        if (index >= 0) ShowSelection(static_cast<int>(category), index);
    }
}

// Passes the choice to whichever object draws it. If that manager or panel is not there, nothing
// happens and the stored selection is unaffected.
void CloudVariables::ShowSelection(int subIndex, int index) const {
    const vortello::ShopElementInterface* element = GetShopElement(subIndex, index);
    GameManager* flight = GameManager::instance;
    if (element == nullptr) return;
    if (subIndex == Configuration::SHOP_CATEGORY_WORLDS && flight != nullptr && flight->BackgroundPanel != nullptr) {
        if (auto* image = flight->BackgroundPanel->GetComponent<engine::Image>())
            image->sprite = "Graphics/Game/Backgrounds/" + element->id;
    } else if (subIndex == Configuration::SHOP_CATEGORY_AVATARS && flight != nullptr) {
        // Choosing the craft already flown again would switch it off until the next flight start.
        const engine::GameObject* active = flight->getPlayer();
        if (active == nullptr || active->Name() != element->id) flight->setPlayer(index);
    } else if (subIndex == Configuration::SHOP_CATEGORY_BLOCKS && WallManager::instance != nullptr) {
        WallManager::instance->setWall(index);
    }
}

// Finds a tab by its visible caption, which must equal the catalogue name of the category. The
// object names in the paths are part of the lookup too, so renaming them in the scene makes it
// return null.
engine::Animator* CloudVariables::GetShopCategoryAnimator(int subIndex) const {
    const auto* category = GetShopCategory(subIndex);
    if (shopCategoryPanel == nullptr || category == nullptr) return nullptr;
    for (const engine::GameObject* tab : shopCategoryPanel->Children()) {
        // A destroyed tab can still be among the children, so it is passed over before its name or
        // caption is read.
        if (tab->IsDestroyed() || tab->Name() != "MenuItem(Clone)") continue;
        const engine::GameObject* caption = tab->FindChild("CategoryButton/Text");
        const auto* text = caption != nullptr ? caption->GetComponent<engine::Text>() : nullptr;
        if (text == nullptr || text->text != category->name) continue;
        const engine::GameObject* panel = tab->FindChild("CategoryButton/Panel");
        return panel != nullptr ? panel->GetComponent<engine::Animator>() : nullptr;
    }
    return nullptr;
}

void CloudVariables::StartStopAnimation(engine::Animator* anim, int startFlag) {
    if (anim != nullptr) anim->SetInteger("state", startFlag);
}

}  // namespace vortello
