// The shop in the whole game: the cards it builds for the remote shop season, prices against the
// balances, purchases and selections, and what reaches the next flight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cloud_world.h"
#include "engine/animator.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/text.h"
#include "flight/game_manager.h"
#include "flight/player.h"
#include "flight/wall_manager.h"
#include "progress/cloud_game_variables.h"
#include "progress/configuration.h"
#include "flight/request_flags.h"
#include "support/game_variables_text.h"

namespace vortello::testing {
namespace {

using C = Configuration;

// Category numbers index shopList, the names in C::shopList() and shopCategoryAnimatorStates
// alike, so one constant serves the cards, the tabs and the attention states.
constexpr int kCrafts = C::SHOP_CATEGORY_AVATARS;
constexpr int kWorlds = C::SHOP_CATEGORY_WORLDS;
constexpr int kWalls = C::SHOP_CATEGORY_BLOCKS;
constexpr int kImproves = C::SHOP_CATEGORY_IMPROVES;
// Element numbers count within their category: kFrostBlocks belongs with kWalls and kLifeTimesTen
// with kImproves.
constexpr int kFrostBlocks = 1;
constexpr int kLifeTimesTen = 1;

// The instance pointer is read anew on each call and not kept: the season test builds worlds of
// its own beside the fixture's and reads their cards through here.
CloudVariables& Progress() {
    return *CloudVariables::instance;
}

class ShopTest : public ::testing::Test {
protected:
    // The world is built in the initialiser, before the test body runs, so a choice such as
    // signing in has to arrive here. The default argument lets the test framework construct the
    // fixture with none.
    explicit ShopTest(TestWorld::Setup setup = {}) : cloud(std::move(setup)) {}

    TestWorld& World() { return cloud.world; }
    // The cards appear some frames after the start. PriceButton and whatever goes through it need
    // this to have passed, since an element has no button before its card exists.
    void UntilShopBuilt() {
        ASSERT_TRUE(World().FramesUntil([] { return RequestFlags::instance->shopLoaded; }));
    }
    // Reaches the card through the button bound to the cloud element, so the tests need no path to
    // one clone among many.
    engine::Button& PriceButton(int category, int element) {
        engine::Button* button = Progress().GetCloudShopElement(category, element).button;
        EXPECT_NE(button, nullptr) << category << "/" << element;
        return *button;
    }
    std::string Caption(int category, int element) {
        return PriceButton(category, element).Owner()->FindChild("Text")->GetComponent<engine::Text>()->text;
    }
    // The tabs are clones that share one object name, so a tab is told from the others by its
    // caption, which must equal the category's configured name.
    engine::GameObject& Tab(int category) {
        const std::string& name = C::shopList()[static_cast<std::size_t>(category)].name;
        // The object name is tested first, so the caption is looked up only on children that are
        // tabs.
        for (engine::GameObject* tab : World().Object("Menu/ShopMenu/MenuScroll/Panel")->Children())
            if (tab->Name() == "MenuItem(Clone)" &&
                tab->FindChild("CategoryButton/Text")->GetComponent<engine::Text>()->text == name)
                return *tab;
        // The return type is a reference, so after recording the failure some object that exists
        // has to be returned.
        ADD_FAILURE() << "no tab " << name;
        return *World().Object("Menu");
    }
    // The shop opened on one category, as the player does it.
    void OpenCategory(int category) {
        // The shop button is pressed only while the shop is closed, so a test can go from one
        // category to the next without leaving.
        if (!World().IsActive("Menu/ShopMenu")) World().Press("Menu/ShopButton");
        World().Scene().Pointer().QueuePress(Tab(category));
        World().Frame();
    }
    // Presses on a card's price button during one frame.
    void PressCard(int category, int element, int presses = 1) {
        // A card takes presses only while it is on screen, so the test has to open the card's
        // category first.
        engine::GameObject& control = *PriceButton(category, element).Owner();
        ASSERT_TRUE(control.ActiveInHierarchy());
        // All presses are queued before the single frame that delivers them. PressCard(c, e, 2) is
        // therefore a double click, while two calls are two clicks in separate frames.
        for (int i = 0; i < presses; ++i) World().Scene().Pointer().QueuePress(control);
        World().Frame();
    }
    int CountEvents(const std::string& name) {
        int count = 0;
        for (const auto& event : World().Events()) count += event.name == name ? 1 : 0;
        return count;
    }

    CloudWorld cloud;
};

// For tests that count record saves: they also wait for the player's record to load before they
// change any progress.
class SignedInShopTest : public ShopTest {
protected:
    SignedInShopTest() : ShopTest(TestWorld::SignedIn()) {}
};

TEST_F(ShopTest, TheRemoteShopSeasonDecidesHowManyCardsEachCategoryGets) {
    struct Case {
        int sezon;
        std::vector<int> cards;
    };
    // Cards per category in the order crafts, worlds, wall skins, improvements. Season 0 gives 5 +
    // 5 + 5 + 4 = 19 cards and season 3 gives 17 + 15 + 15 + 4 = 51; the improvements stay at 4
    // throughout.
    for (const Case& c : std::vector<Case>{{0, {5, 5, 5, 4}}, {2, {12, 11, 11, 4}}, {3, {17, 15, 15, 4}}}) {
        CloudWorld fresh;
        // The season is field 3 of the saved game variables. It is stored before the first frame
        // is run, so the shop is built from it and not from the default.
        fresh.PutUser("gameVariables",
                      {{"android", C::Deployment().GAME_SAVE_NAME},
                       {"save", JoinFields(WithField(GameVariablesFields(), 3, std::to_string(c.sezon)))}});
        ASSERT_TRUE(fresh.world.FramesUntil([] { return RequestFlags::instance->shopLoaded; }));
        // Makes sure the season arrived, so that a wrong card count below can only come from the
        // building of the shop.
        ASSERT_EQ(CloudGameVariables::instance->shopItemsSezon, c.sezon);
        for (int category = 0; category < 4; ++category) {
            int bound = 0;
            // The catalogue can hold more elements than the season offers; those without a card
            // keep a null button and are not counted.
            for (const auto& element : Progress().shopList[static_cast<std::size_t>(category)].elements)
                bound += element.button != nullptr ? 1 : 0;
            EXPECT_EQ(bound, c.cards[static_cast<std::size_t>(category)]) << "season " << c.sezon << " category " << category;
        }
        int cards = 0;
        // Counts the same cards from the scene's side. A card created twice, or created without
        // being bound to an element, would pass the count above but not this one.
        fresh.world.Scene().ForEachObject(true, [&cards](engine::GameObject& o) { cards += o.Name() == "ShopObject(Clone)"; });
        EXPECT_EQ(cards, c.cards[0] + c.cards[1] + c.cards[2] + c.cards[3]) << "season " << c.sezon;
    }
}

// A craft's card shows the craft itself, at twice its flying size; the other categories' cards show
// their catalogue picture.
TEST_F(ShopTest, CraftCardsShowTheCraftItselfAndOtherCardsTheirPicture) {
    UntilShopBuilt();
    OpenCategory(kCrafts);
    // Goes from the price button up to its card and down again to the card's picture.
    const auto cardOf = [this](int category, int element) -> engine::GameObject& {
        return *PriceButton(category, element).Owner()->Parent()->FindChild("ImagePanel/ImageFrame/Image");
    };
    for (int element = 0; element < Progress().GetCloudShopElementsLength(kCrafts); ++element) {
        SCOPED_TRACE(element);
        const engine::GameObject* craft = Progress().getPlayer(element);
        ASSERT_NE(craft, nullptr);
        const engine::GameObject* preview = cardOf(kCrafts, element).FindChild("CraftPreview");
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->ActiveSelf());
        // The expected sprite and scale are read from the craft itself, so a craft whose looks
        // change needs no change here.
        EXPECT_EQ(preview->GetComponent<engine::Image>()->sprite, craft->GetComponent<Player>()->aliveImage);
        EXPECT_FLOAT_EQ(preview->LocalScale().x, craft->LocalScale().x * 2.0f);
    }
    OpenCategory(kWorlds);
    engine::GameObject& world = cardOf(kWorlds, 1);
    EXPECT_EQ(world.GetComponent<engine::Image>()->sprite, Progress().GetShopElement(kWorlds, 1)->imagePath);
    // The preview object is there on a world's card too, and has to be switched off so that it
    // does not cover the picture.
    EXPECT_FALSE(world.FindChild("CraftPreview")->ActiveSelf());
}

TEST_F(ShopTest, FrostBlocksBecomeAffordableAfterARefreshAndTheShopShowsIt) {
    UntilShopBuilt();
    // Balances are written straight to the fields; buttons, statuses and the dot follow only when
    // CheckShop runs.
    Progress().coins = 400;
    Progress().CheckShop();
    EXPECT_EQ(Caption(kWalls, kFrostBlocks), "500");
    EXPECT_FALSE(PriceButton(kWalls, kFrostBlocks).interactable);
    EXPECT_EQ(Progress().GetCloudShopElement(kWalls, kFrostBlocks).itemStatus, ItemStatus::NOT_ENOUGH_MONEY);
    // The dot stands for the whole shop: 400 coins are too few for the 500 of the frost blocks,
    // and nothing else may be affordable either.
    EXPECT_FALSE(World().IsActive("Menu/ShopButton/ShopDot"));
    EXPECT_EQ(Progress().shopCategoryAnimatorStates[kWalls], 0);

    // 400 + 100 is exactly the price of 500, so this also pins down that a balance equal to the
    // price is enough.
    Progress().coins += 100;
    Progress().CheckShop();
    EXPECT_TRUE(PriceButton(kWalls, kFrostBlocks).interactable);
    EXPECT_EQ(Progress().GetCloudShopElement(kWalls, kFrostBlocks).itemStatus, ItemStatus::TO_BUY);
    EXPECT_TRUE(World().IsActive("Menu/ShopButton/ShopDot"));
    EXPECT_EQ(Progress().shopCategoryAnimatorStates[kWalls], 1);
    EXPECT_EQ(Progress().shopCategoryAnimatorStates[kImproves], 0) << "no gems for improvements";

    // Opening the shop starts the wall-skin tab's attention animation, and only where there is
    // something to buy.
    World().Press("Menu/ShopButton");
    auto* wallTab = Tab(kWalls).FindChild("CategoryButton/Panel")->GetComponent<engine::Animator>();
    auto* improveTab = Tab(kImproves).FindChild("CategoryButton/Panel")->GetComponent<engine::Animator>();
    EXPECT_EQ(wallTab->GetInteger("state"), 1);
    EXPECT_EQ(improveTab->GetInteger("state"), 0);
}

TEST_F(SignedInShopTest, TenAdditionalLivesForGemsStayBuyableAndThePurchaseIsSaved) {
    World().UntilRecordLoaded();
    UntilShopBuilt();
    // 920 is twice the price of 460. The first purchase leaves 460, so the item must stay buyable;
    // the second leaves 0, so it must not.
    Progress().gems = 920;
    const int lives = Progress().livesCount;
    const int saves = World().RecordSaves();
    OpenCategory(kImproves);
    PressCard(kImproves, kLifeTimesTen);
    EXPECT_EQ(Progress().livesCount, lives + 10);
    EXPECT_EQ(Progress().gems, 460);
    EXPECT_EQ(Progress().GetCloudShopElement(kImproves, kLifeTimesTen).itemStatus, ItemStatus::TO_BUY);
    EXPECT_TRUE(PriceButton(kImproves, kLifeTimesTen).interactable);
    EXPECT_EQ(Caption(kImproves, kLifeTimesTen), "460");
    // The counter shows one less than livesCount: with 3 lives before, the purchase makes 13 and
    // the text reads 12.
    EXPECT_EQ(Progress().shieldObjectText->text, std::to_string(lives + 9));
    EXPECT_EQ(Progress().gemsObjectText->text, "460");

    const auto events = World().Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "shop_buy");
    // Compared as a whole, so the order of the parameters and their types count too: the amounts
    // are 64-bit integers.
    const std::vector<AnalyticsParameter> parameters = {{"userid", User::instance->GetUserId()},
                                                        {"name", std::string("Additional live (x10)")},
                                                        {"coins", std::int64_t{0}},
                                                        {"gems", std::int64_t{460}}};
    EXPECT_EQ(events.back().parameters, parameters);
    // The save is not immediate. Ten frames give it time to land, and would also let a second,
    // unwanted one show up.
    World().Frames(10);
    EXPECT_EQ(World().RecordSaves(), saves + 1);

    PressCard(kImproves, kLifeTimesTen);
    EXPECT_EQ(Progress().livesCount, lives + 20);
    EXPECT_EQ(Progress().GetCloudShopElement(kImproves, kLifeTimesTen).itemStatus, ItemStatus::NOT_ENOUGH_MONEY);
    EXPECT_FALSE(PriceButton(kImproves, kLifeTimesTen).interactable);
}

TEST_F(SignedInShopTest, SelectingAnOwnedWorldChangesTheFlightBackgroundWithoutASave) {
    World().UntilRecordLoaded();
    UntilShopBuilt();
    // Makes the world owned without a purchase, so the press below can only be a selection.
    Progress().SaveItemStatus(kWorlds, 2, ItemStatus::BOUGHT);
    OpenCategory(kWorlds);
    EXPECT_EQ(Caption(kWorlds, 2), "Select");
    // Both counts are taken after the shop is opened, so what they gain comes from the press
    // alone.
    const int saves = World().RecordSaves();
    const int presses = CountEvents("shop_buy");

    PressCard(kWorlds, 2);
    World().Frames(10);
    EXPECT_EQ(Progress().backgroundNumber, 2);
    EXPECT_EQ(GameManager::instance->BackgroundPanel->GetComponent<engine::Image>()->sprite,
              "Graphics/Game/Backgrounds/00_03_SynthCity/SynthCity");
    EXPECT_EQ(Caption(kWorlds, 2), "Selected");
    EXPECT_FALSE(PriceButton(kWorlds, 2).interactable);
    // Selecting one world must release the one selected before, whose card offers itself again.
    EXPECT_EQ(Caption(kWorlds, 0), "Select");
    EXPECT_EQ(World().RecordSaves(), saves);
    EXPECT_EQ(CountEvents("shop_buy"), presses + 1) << "a press on a priced card is reported";
}

TEST_F(ShopTest, TheFreeFirstElementsAlwaysOfferSelectOrSelected) {
    UntilShopBuilt();
    // No money and plenty of it: the caption of a free element must not depend on the balance.
    for (const int money : {0, 100000}) {
        Progress().coins = Progress().gems = money;
        for (int category : {kCrafts, kWorlds, kWalls}) {
            // The round before left element 1 selected, so the first element is selected again at
            // the start of each.
            Progress().SaveSelectedItem(category, 0);
            Progress().CheckShop();
            EXPECT_EQ(Caption(category, 0), "Selected") << category << " with " << money;
            // The first child of the price button is the currency icon, hidden where there is no
            // price to show.
            EXPECT_FALSE(PriceButton(category, 0).Owner()->Children().front()->ActiveSelf()) << "no currency icon";
            Progress().SaveItemStatus(category, 1, ItemStatus::BOUGHT);
            Progress().SaveSelectedItem(category, 1);
            Progress().CheckShop();
            EXPECT_EQ(Caption(category, 0), "Select") << category << " with " << money;
            EXPECT_TRUE(PriceButton(category, 0).interactable);
        }
    }
}

// A double click lands two presses in one frame: one purchase.
TEST_F(ShopTest, TwoPressesOfACardInOneFrameBuyOnce) {
    UntilShopBuilt();
    // Enough for two purchases of each kind, 2 x 500 coins and 2 x 50 gems, so it is not an empty
    // balance that stops the second press.
    Progress().coins = 1000;
    Progress().gems = 100;
    OpenCategory(kWalls);
    PressCard(kWalls, kFrostBlocks, 2);
    EXPECT_EQ(Progress().coins, 500);
    EXPECT_EQ(Progress().GetCloudShopElement(kWalls, kFrostBlocks).itemStatus, ItemStatus::BOUGHT);
    // After the first press the card is owned, and a press on an owned card selects it. The second
    // press must not be taken that way.
    EXPECT_EQ(Progress().wallNumber, 0) << "the second press did not select it either";

    const int lives = Progress().livesCount;
    OpenCategory(kImproves);
    // An improvement stays buyable after a purchase, so here nothing but the rule of one press per
    // frame holds the second one back.
    PressCard(kImproves, 0, 2);
    EXPECT_EQ(Progress().gems, 50);
    EXPECT_EQ(Progress().livesCount, lives + 1);
    PressCard(kImproves, 0);
    EXPECT_EQ(Progress().gems, 0) << "a press in a later frame is another purchase";
    EXPECT_EQ(Progress().livesCount, lives + 2);
}

// A card is refreshed after each purchase, but a balance can drop in between (a continue paid in a
// flight, an operator's correction): the price is checked again and never taken from too little.
TEST_F(ShopTest, APriceIsNeverTakenFromABalanceThatNoLongerCoversIt) {
    struct Case {
        int category;
        int element;
        int coinsThen, gemsThen;  // at the refresh
        int coinsNow, gemsNow;    // at the press
    };
    // Two cases fall one short of the price, 499 of 500 coins and 459 of 460 gems. In the last one
    // 10000 coins must not stand in for the missing gems.
    const std::vector<Case> cases = {
        {kWalls, kFrostBlocks, 500, 0, 499, 0},
        {kCrafts, 1, 500, 0, 0, 0},
        {kImproves, kLifeTimesTen, 0, 460, 0, 459},
        {kImproves, 2, 0, 50, 10000, 0},
    };
    UntilShopBuilt();
    for (const Case& c : cases) {
        Progress().coins = c.coinsThen;
        Progress().gems = c.gemsThen;
        Progress().CheckShop();
        ASSERT_EQ(Progress().GetCloudShopElement(c.category, c.element).itemStatus, ItemStatus::TO_BUY);
        // No CheckShop follows, so the card still says TO_BUY while the balance no longer covers
        // it.
        Progress().coins = c.coinsNow;
        Progress().gems = c.gemsNow;
        const int lives = Progress().livesCount;
        const int slowDowns = Progress().wallSpeedCount;
        // The result is true although nothing is bought, so it must not be read as a purchase
        // made. The balances and counters below tell that.
        EXPECT_TRUE(Progress().BuyItem(c.category, c.element));
        EXPECT_EQ(Progress().coins, c.coinsNow) << c.category << "/" << c.element;
        EXPECT_EQ(Progress().gems, c.gemsNow) << c.category << "/" << c.element;
        EXPECT_EQ(Progress().livesCount, lives);
        EXPECT_EQ(Progress().wallSpeedCount, slowDowns);
        // The refused try also brings the outdated status up to date.
        EXPECT_EQ(Progress().GetCloudShopElement(c.category, c.element).itemStatus, ItemStatus::NOT_ENOUGH_MONEY);
    }
}

// Before the first flight the flight screen has never woken; the craft, world and wall skin chosen
// in the shop are the ones the first flight uses.
TEST_F(ShopTest, TheSelectionsReachTheNextFlight) {
    UntilShopBuilt();
    Progress().coins = 5000;
    for (const int category : {kCrafts, kWalls}) {
        OpenCategory(category);
        // The first press buys and the second, in a later frame, selects. One call with two
        // presses would only buy.
        PressCard(category, 1);
        PressCard(category, 1);
    }
    EXPECT_EQ(Progress().planeNumber, 1);
    EXPECT_EQ(Progress().wallNumber, 1);
    World().Press("Menu/ShopMenu/BackButton");
    World().Press("Menu/PlayButton");
    ASSERT_NE(Player::instance, nullptr);
    EXPECT_EQ(Player::instance->Object().Name(), "Copter");
    EXPECT_FALSE(World().IsActive("Game/Players/GreenPlane"));
    EXPECT_EQ(WallManager::instance->wall->Name(), "FrostBlock");

    // After a flight the craft flown is the shared one; a new choice replaces it.
    World().Press("Game/QuitButton");
    // The craft is owned already, so a single press selects it.
    Progress().SaveItemStatus(kCrafts, 2, ItemStatus::BOUGHT);
    OpenCategory(kCrafts);
    PressCard(kCrafts, 2);
    World().Press("Menu/ShopMenu/BackButton");
    World().Press("Menu/PlayButton");
    EXPECT_EQ(Player::instance->Object().Name(), "Ball");
    EXPECT_TRUE(World().IsActive("Game/Players/Ball"));
    // The craft of the flight before has to be switched off, or two crafts would be in the game at
    // once.
    EXPECT_FALSE(World().IsActive("Game/Players/Copter"));
}

}  // namespace
}  // namespace vortello::testing
