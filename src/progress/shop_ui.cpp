/*
 * Builds the shop screen from the catalogue and turns presses on it into purchases. Initialize
 * passes FillTab to the interface builder, FillTab passes it FillCategory for the tab's panel, and
 * FillCategory passes it FillCard, so a category index travels down the chain and is joined at the
 * end by an element index. FillCard hands the price button to CloudVariables and wires the card's
 * controls to BuyItem, where a press is filtered, bought, reported and saved. The builder, the
 * templates and the progress record are shared objects reached by pointer, and a missing one makes
 * a step stop early rather than fail.
 */
#include "progress/shop_ui.h"

#include "engine/button.h"
#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/image.h"
#include "engine/inspector.h"
#include "engine/rect_layout.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/text.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "progress/interface_ui.h"
#include "progress/progress_saves.h"

namespace vortello {

namespace {

// Null means either that the path leads nowhere or that the object there has no Text, so callers
// need just one check.
engine::Text* TextAt(const engine::GameObject& holder, std::string_view path) {
    engine::GameObject* found = holder.FindChild(path);
    return found != nullptr ? found->GetComponent<engine::Text>() : nullptr;
}

// A missing child is skipped silently: a template that lacks one label still gets its other texts.
void SetTextAt(const engine::GameObject& holder, std::string_view path, const std::string& content) {
    if (engine::Text* text = TextAt(holder, path)) text->text = content;
}

// A badge of the card's frame: shown with its text, or hidden.
void SetBadge(engine::GameObject* frame, std::string_view name, bool shown, const std::string& content) {
    // A null frame is treated like a missing badge, which lets SetBadges pass the frame on
    // unchecked.
    engine::GameObject* badge = frame != nullptr ? frame->FindChild(name) : nullptr;
    if (badge == nullptr) return;
    badge->SetActive(shown);
    if (shown) SetTextAt(*badge, "Text", content);
}

// The category decides which badges can appear and the value decides whether they do: coin
// multiplier, power and speed belong to avatar cards, the gem multiplier to world cards. Speed is
// shown as its distance from 100, so 80 reads "-20%", while 100 or more hides the badge. A coin
// multiplier of 1 changes nothing and is hidden too.
void SetBadges(engine::GameObject* frame, int subIndex, const ShopElementInterface& element) {
    const bool craft = subIndex == Configuration::SHOP_CATEGORY_AVATARS;
    const bool world = subIndex == Configuration::SHOP_CATEGORY_WORLDS;
    SetBadge(frame, "Coins", craft && element.coinMultiplier > 1, "x" + std::to_string(element.coinMultiplier));
    SetBadge(frame, "Gems", world && element.gemMultiplier >= 2, "x" + std::to_string(element.gemMultiplier));
    SetBadge(frame, "Power", craft && element.power >= 1, "x" + std::to_string(element.power));
    SetBadge(frame, "Speed", craft && element.speed < 100, std::to_string(element.speed - 100) + "%");
}

void SetPicture(engine::GameObject* holder, const std::string& path) {
    if (holder == nullptr) return;
    if (auto* image = holder->GetComponent<engine::Image>()) image->sprite = path;
}

// The scroll view that moves `content`: on the content itself or on its parent.
void ScrollToStart(engine::GameObject& content) {
    // The comparison with view->content matters: an object may carry a scroll view that moves
    // something else, and that one must stay where it is.
    for (engine::GameObject* holder : {&content, content.Parent()}) {
        if (holder == nullptr) continue;
        if (auto* view = holder->GetComponent<engine::ScrollView>(); view != nullptr && view->content == &content) {
            view->SetHorizontalPosition(0.0f);
            return;
        }
    }
}

// The look of a price button: caption, whether it can be pressed, colour, and the currency icon.
void SetButtonLook(engine::Button* button, const std::string& caption, bool interactable, const std::string& colour,
                   bool showIcon) {
    // The texts and the icon hang on the button's owner, so a button without one is skipped before
    // its state is touched.
    if (button == nullptr || button->Owner() == nullptr) return;
    engine::GameObject& owner = *button->Owner();
    button->interactable = interactable;
    if (engine::Text* text = TextAt(owner, "Text")) {
        text->text = caption;
        text->colourPreset = colour;
    }
    // The icon is found by position, not by name. If another child came first in the template,
    // that child would be shown and hidden instead.
    if (!owner.Children().empty()) owner.Children().front()->SetActive(showIcon);
}

}  // namespace

// The objects are required because Initialize builds nothing when one is null; the colour names
// are not, since the class gives them defaults.
void ShopUI::DeclareFields(engine::FieldTable& fields) {
    fields.Add("menuTemplateObject", menuTemplateObject, engine::Required);
    fields.Add("menuParentObject", menuParentObject, engine::Required);
    fields.Add("categoryTemplateObject", categoryTemplateObject, engine::Required);
    fields.Add("categoryParentObject", categoryParentObject, engine::Required);
    fields.Add("enabledGradient", enabledGradient);
    fields.Add("enabledGemGradient", enabledGemGradient);
    fields.Add("disabledGradient", disabledGradient);
    fields.Add("selectedGradient", selectedGradient);
}

// Makes the public methods callable by name with loosely typed arguments. Each wrapper converts
// its arguments first and does nothing if one of them doesn't fit.
void ShopUI::ListMethods(engine::MethodList& methods) {
    methods.Add("Initialize", [this] { Initialize(); });
    methods.AddWithArguments("BuyItem", 2, [this](const engine::FieldArray& args) {
        const auto subIndex = args[0].AsInteger();
        const auto index = args[1].AsInteger();
        // This tests whether both conversions gave a value, not whether the value is nonzero, so
        // category 0 and element 0 still reach BuyItem.
        if (subIndex && index) BuyItem(static_cast<int>(*subIndex), static_cast<int>(*index));
        return std::optional<engine::FieldValue>{};
    });
    // The price buttons go by path.
    const auto button = [this](const engine::FieldArray& args) {
        engine::GameObject* object = engine::ObjectArgument(World(), args, 0);
        return object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
    };
    // The helper is captured by copy because it is a local of this method, and a reference to it
    // would dangle once the method returns.
    methods.AddWithArguments("SetButtonAsBought", 1, [this, button](const engine::FieldArray& args) {
        if (engine::Button* b = button(args)) SetButtonAsBought(b);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("SetButtonAsSelected", 1, [this, button](const engine::FieldArray& args) {
        if (engine::Button* b = button(args)) SetButtonAsSelected(b);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("SetButtonToBuy", 4, [this, button](const engine::FieldArray& args) {
        engine::Button* b = button(args);
        const auto price = engine::IntArgument(args, 1);
        const auto enough = engine::BoolArgument(args, 2);
        // Presence is tested here as well: a price of 0 or an "enough" of false is a valid
        // argument and is passed on.
        if (const auto isGem = engine::BoolArgument(args, 3); b != nullptr && price && enough && isGem)
            SetButtonToBuy(b, *price, *enough, *isGem);
        return std::optional<engine::FieldValue>{};
    });
}


void ShopUI::Awake() {
    Info("App: Shop: Awake!");
    ClaimInstance(this);
}

// Gives back the claim made in Awake; the two calls must stay paired.
void ShopUI::OnDestroy() {
    ReleaseInstance(this);
}

// Services and their log are both optional, and without them the line is dropped.
void ShopUI::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

void ShopUI::Error(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Error(line);
}

void ShopUI::Initialize() {
    InterfaceUI* builder = InterfaceUI::instance;
    // Checked together before the first tab is made, so a missing piece leaves no half-built shop.
    // FillTab and FillCategory run as callbacks of this builder and use it and the templates
    // without testing them again.
    if (builder == nullptr || menuTemplateObject == nullptr || menuParentObject == nullptr ||
        categoryTemplateObject == nullptr || categoryParentObject == nullptr) {
        Error("App: Shop: Initialize: the shop screen is not complete, no shop is built");
        return;
    }
    const int categories = static_cast<int>(Configuration::shopList().size());
    builder->CreateTextMenuElementsUI(
        *menuTemplateObject, *menuParentObject, categories, kFreeSpace,
        [this](engine::GameObject& tab, int index, int, int) { FillTab(tab, index); }, {});
    // Comes after the tabs are created, so that the position is set on the filled content.
    ScrollToStart(*menuParentObject);
}

void ShopUI::FillTab(engine::GameObject& tab, int index) {
    const ShopCategoryInterface* category = CloudVariables::GetShopCategory(index);
    auto* button = tab.GetComponent<engine::Button>();
    // Leaving here also skips the SetActive at the end, so a tab without a category record or a
    // button is not switched on by this method.
    if (category == nullptr || button == nullptr) return;
    SetTextAt(tab, "CategoryButton/Text", category->name);
    engine::GameObject* picture = tab.FindChild("CategoryButton/Image");
    // Logged before SetPicture, so the raw image line shows the sprite the template came with and
    // the path line shows what replaces it.
    Info("App: Shop: Image object: " + (picture != nullptr ? picture->Name() : std::string()));
    const auto* raw = picture != nullptr ? picture->GetComponent<engine::Image>() : nullptr;
    Info("App: Shop: Raw image: " + (raw != nullptr ? raw->sprite : std::string()));
    Info("App: Shop: Image path: " + category->image);
    SetPicture(picture, category->image);
    // The category index given here comes back to FillCategory as tabIndex, which ties the panel
    // to this tab and its button.
    InterfaceUI::instance->CreateSubElementsUI(
        *categoryTemplateObject, *categoryParentObject,
        [this](engine::GameObject& panel, int tabIndex, int, int) { FillCategory(panel, tabIndex); }, index, *button);
    tab.SetActive(true);
}

void ShopUI::FillCategory(engine::GameObject& panel, int index) {
    const int count = CloudVariables::instance != nullptr ? CloudVariables::instance->GetCloudShopElementsLength(index) : 0;
    Info("App: Shop: Shop elements: " + std::to_string(count));
    engine::GameObject* row = panel.FindChild("Scroll/Panel");
    // The card is searched for inside the row, so a missing row leaves the card null as well, and
    // the one test below covers both.
    engine::GameObject* card = row != nullptr ? row->FindChild("ShopObject") : nullptr;
    if (card == nullptr) {
        Error("App: Shop: The category panel has no card template");
        return;
    }
    const auto* cardLayout = card->GetComponent<engine::RectLayout>();
    // Widens the row to the left by one card width for each card after the first. With cards 200
    // wide and 4 elements the offset is -(200 * 3) = -600; with a single card it is 0.
    if (auto* rowLayout = row->GetComponent<engine::RectLayout>(); rowLayout != nullptr && cardLayout != nullptr)
        rowLayout->leftOffset = -(cardLayout->size.x * static_cast<float>(count - 1));
    // The panel's index goes in as subIndex and comes back as the callback's category, next to the
    // element's own index.
    InterfaceUI::instance->CreateElementsUIShop(
        {.templateObject = *card,
         .parentObject = *row,
         .numberOfElements = count,
         .freeSpace = kFreeSpace,
         .callback = [this](engine::GameObject& copy, int element, int category,
                            int) { FillCard(copy, element, category); },
         .subIndex = index});
    ScrollToStart(*row);
}

// Here index is the element and subIndex its category. GetShopElement, SaveButton and BuyItem take
// the category first, so the two swap places in those calls.
void ShopUI::FillCard(engine::GameObject& card, int index, int subIndex) {
    const ShopElementInterface* element = CloudVariables::GetShopElement(subIndex, index);
    CloudVariables* progress = CloudVariables::instance;
    if (element == nullptr || progress == nullptr) return;
    engine::GameObject* frame = card.FindChild("ImagePanel/ImageFrame");
    // Each lookup starts from the one before, so a missing frame leaves the picture and the
    // preview null too.
    engine::GameObject* picture = frame != nullptr ? frame->FindChild("Image") : nullptr;
    engine::GameObject* preview = picture != nullptr ? picture->FindChild("CraftPreview") : nullptr;
    // An avatar card whose template has no preview falls through to the plain picture.
    if (subIndex == Configuration::SHOP_CATEGORY_AVATARS && preview != nullptr) {
        // The pressable picture stays, clear, over the craft it shows.
        if (auto* image = picture->GetComponent<engine::Image>()) image->colour.a = 0.0f;
        progress->setShopAnimation(preview, index);
    } else {
        SetPicture(picture, element->imagePath);
    }
    SetTextAt(card, "ItemNameText", element->name);
    SetTextAt(card, "ItemDescription", element->info);
    SetBadges(frame, subIndex, *element);

    engine::GameObject* coinButton = card.FindChild("Button");
    engine::GameObject* gemButton = card.FindChild("GemButton");
    // The picture buys just as the price buttons do. The indices are captured by value, because
    // the press comes long after this method has returned.
    for (engine::GameObject* control : {coinButton, gemButton, picture}) {
        if (auto* button = control != nullptr ? control->GetComponent<engine::Button>() : nullptr)
            button->AddPressAction([this, subIndex, index] { BuyItem(subIndex, index); });
    }
    // Coins win when an element has both prices: 100 coins and 50 gems use the coin button, 0
    // coins and 50 gems the gem button. An element with neither price gets the coin button as
    // well.
    const bool byGems = element->coins <= 0 && element->gems > 0;
    engine::GameObject* price = byGems ? gemButton : coinButton;
    if (price != nullptr) {
        // An element without a price keeps the template's caption at this point instead of showing
        // a 0.
        if (element->coins > 0 || byGems)
            SetTextAt(*price, "Text", InterfaceUI::ConvertNumberToString(byGems ? element->gems : element->coins));
        // Registered after the price is written, so whatever the record does to the button's look
        // is not overwritten here.
        progress->SaveButton(subIndex, index, price->GetComponent<engine::Button>());
        price->SetActive(true);
    }
    card.SetActive(true);
}

// The button stays pressable, because pressing an owned element goes through BuyItem to select it.
void ShopUI::SetButtonAsBought(engine::Button* button) const {
    SetButtonLook(button, "Select", true, enabledGradient, false);
}

// Blocks only this button; the card's picture has its own press action and still leads to BuyItem.
void ShopUI::SetButtonAsSelected(engine::Button* button) const {
    SetButtonLook(button, "Selected", false, selectedGradient, false);
}

void ShopUI::SetButtonToBuy(engine::Button* button, int price, bool isEnoughMoney, bool isGem) const {
    // Lack of money is decided before the currency, so a gem price that can't be paid gets the
    // disabled colour, not the gem one.
    const std::string& colour = !isEnoughMoney ? disabledGradient : isGem ? enabledGemGradient : enabledGradient;
    SetButtonLook(button, InterfaceUI::ConvertNumberToString(price), isEnoughMoney, colour, true);
}

void ShopUI::BuyItem(int subIndex, int index) {
    CloudVariables* progress = CloudVariables::instance;
    const ShopElementInterface* element = CloudVariables::GetShopElement(subIndex, index);
    if (progress == nullptr || element == nullptr) {
        Error("App: Shop: BuyItem: no element " + std::to_string(subIndex) + "/" + std::to_string(index));
        return;
    }
    // A press is ignored only if frame, category and element all match the last one. Another card
    // in the same frame, or the same card in a later frame, goes through.
    const std::int64_t frame = World().Clock().frameCount;
    if (frame == lastPressFrame_ && subIndex == lastPressCategory_ && index == lastPressIndex_) {
        Info("App: Shop: BuyItem: the card was pressed already in this frame");
        return;
    }
    // Stored before the purchase, so a repeated call during it is already recognised as the same
    // press.
    lastPressFrame_ = frame;
    lastPressCategory_ = subIndex;
    lastPressIndex_ = index;

    // The result decides only about saving. The report and the refresh of the currency follow from
    // the element's price, whatever this returns.
    const bool save = progress->BuyItem(subIndex, index);
    if (element->gems > 0) {
        ReportPress(*element);
        progress->UpdateGems();
    } else if (element->coins > 0) {
        ReportPress(*element);
        progress->UpdateCoins();
    }
    if (element->isConsumable) progress->ShowShopObjects();
    // Saving comes last, when the purchase and the updates after it have been made.
    if (save && ProgressSaves::instance != nullptr) ProgressSaves::instance->SaveLoadedProgress();
}

// Without analytics nothing is sent; without ProgressSaves the event still goes out, with an empty
// user id. The braces around the prices widen them to 64 bits and would not compile if that could
// lose digits.
void ShopUI::ReportPress(const ShopElementInterface& element) const {
    if (services_ == nullptr || services_->analytics == nullptr) return;
    const std::string userId = ProgressSaves::instance != nullptr ? ProgressSaves::instance->PlayerId() : std::string();
    services_->analytics->LogEvent("shop_buy", {{"userid", userId},
                                                {"name", element.name},
                                                {"coins", std::int64_t{element.coins}},
                                                {"gems", std::int64_t{element.gems}}});
}

}  // namespace vortello
