#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/shared_instance.h"
#include "platform/services.h"
#include "progress/catalogue_records.h"
#include "progress/progress_enums.h"

namespace vortello {

namespace engine {
class Button;
class GameObject;
}  // namespace engine

// The shop screen: one tab per catalogue category, each opening a panel with one card per offered
// element, built once when the remote game variables have arrived. The player's item states, the
// purchases and the card buttons' looks are the progress record's (CloudVariables); this forwards
// the presses, reports them and saves after a purchase.
//
// Templates, found by child name: a tab is a button with "CategoryButton"/{"Text", "Image", "Panel"
// (its attention animator)}; a category panel holds "Scroll"/"Panel"/"ShopObject" (the card); a card
// holds "ImagePanel"/"ImageFrame"/{"Image", "Coins", "Gems", "Power", "Speed"}, "ItemNameText",
// "ItemDescription", and the price buttons "Button" (coins) and "GemButton", each with a "Text" and,
// as first child, the currency icon that goes once the element is owned.
class ShopUI : public engine::ComponentOf<ShopUI>, public engine::SharedInstance<ShopUI> {
public:
    using ItemStatus = vortello::ItemStatus;
    using ShopCategoryInterface = vortello::ShopCategoryInterface;
    using ShopElementInterface = vortello::ShopElementInterface;

    // Spacing of the tabs (they overlap by it) and of the cards.
    static constexpr int kFreeSpace = 15;

    explicit ShopUI(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "ShopUI"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void OnDestroy() override;

    // Builds the tabs, their panels and cards; run once, after the remote game variables arrived.
    void Initialize();
    // The looks of a card's price button; a null button (no card yet) is left alone.
    void SetButtonAsBought(engine::Button* button) const;
    void SetButtonAsSelected(engine::Button* button) const;
    void SetButtonToBuy(engine::Button* button, int price, bool isEnoughMoney, bool isGem) const;
    // The action of every card: buy or select, report it, save after a purchase.
    void BuyItem(int subIndex, int index);

    engine::GameObject* menuTemplateObject = nullptr;
    engine::GameObject* menuParentObject = nullptr;
    engine::GameObject* categoryTemplateObject = nullptr;
    engine::GameObject* categoryParentObject = nullptr;
    // Text colour presets.
    std::string enabledGradient = "enabledGradient";
    std::string enabledGemGradient = "enabledGemGradient";
    std::string disabledGradient = "disabledGradient";
    std::string selectedGradient = "selectedGradient";

private:
    void FillTab(engine::GameObject& tab, int index);
    void FillCategory(engine::GameObject& panel, int index);
    void FillCard(engine::GameObject& card, int index, int subIndex);
    void ReportPress(const ShopElementInterface& element) const;
    void Info(std::string_view line) const;
    void Error(std::string_view line) const;

    Services* services_ = nullptr;
    // The frame and card of the latest press: a second press of one card in one frame (a double
    // click) is the same press.
    std::int64_t lastPressFrame_ = -1;
    int lastPressCategory_ = -1;
    int lastPressIndex_ = -1;
};

}  // namespace vortello
