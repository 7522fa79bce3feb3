/*
 * Drives the menu's navigation, both by calling the Buttons handlers and by pressing objects in
 * the scene, and checks which screens and entries are left showing. The navigation tests add the
 * screens that a plain world lacks and reduce the scene to a list of names, which is compared with
 * the expected one. The later tests cover missing screens, the shop's rows and attention marks,
 * quitting a flight and copying the invite code. The handlers are reached through static instance
 * pointers, so a TestWorld has to exist, and each test runs its frames before it relies on what
 * the menu has set up.
 */
#include "menus/buttons.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/text.h"
#include "flight/request_flags.h"
#include "menus/main_menu.h"
#include "progress/cloud_variables.h"
#include "support/test_world.h"

namespace vortello::testing {
namespace {

// The pointer is looked up anew at each call instead of being kept, so it follows the current
// world. A world must exist before the first call.
Buttons& Nav() {
    return *Buttons::instance;
}

// The main menu with stand-ins for the screens other parts of the menu bring (missions, streak
// missions, league, user), so that every screen of the navigation can be seen to open and close.
class ButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The frame comes first so that the menu's own start is over before its screen pointers
        // are replaced below.
        world.Frame();
        engine::GameObject& menu = *world.Object("Menu");
        for (const std::string name : {"MissionsMenu", "StreakMissionsMenu", "LeagueMenu", "UserMenu"}) {
            engine::GameObject& screen = world.Scene().CreateObject(name, &menu);
            // Hidden from the outset, or the first look at the menu would list these screens
            // beside the home screen.
            screen.SetActive(false);
        }
        Nav().missionsMenu = world.Object("Menu/MissionsMenu");
        Nav().streakMissionsMenu = world.Object("Menu/StreakMissionsMenu");
        Nav().leagueMenu = world.Object("Menu/LeagueMenu");
        Nav().userMenu = world.Object("Menu/UserMenu");
    }
    // The screens open and the navigation entries in their active look.
    std::vector<std::string> Open() {
        // Screens come first and entries after them, each in the fixed order of its loop. Expected
        // lists must be written in that order, as in ShopMenu, ShopButtonActive.
        std::vector<std::string> open;
        for (const std::string screen : {"HomeMenu", "MissionsMenu", "StreakMissionsMenu", "LeagueMenu",
                                         "ShopMenu", "UserMenu", "OptionsMenu"})
            if (world.IsActive("Menu/" + screen)) open.push_back(screen);
        for (const std::string entry : {"Home", "Missions", "League", "Shop", "User"}) {
            const bool active = world.IsActive("Menu/" + entry + "ButtonActive");
            // An entry is two objects, one for each look. Both showing or both hidden is a
            // failure, even for a test that does not care about that entry.
            EXPECT_NE(active, world.IsActive("Menu/" + entry + "Button")) << entry << ": one look at a time";
            if (active) open.push_back(entry + "ButtonActive");
        }
        return open;
    }
    TestWorld world;
};

TEST_F(ButtonsTest, EachNameOpensExactlyItsScreenAndItsEntrysActiveLook) {
    // A map runs its cases sorted by name, and each starts from what the one before left open:
    // league has to close home, and options follows nowhere, where no screen is open.
    const std::map<std::string, std::vector<std::string>> cases = {
        {"home", {"HomeMenu", "HomeButtonActive"}},
        {"mission", {"MissionsMenu", "MissionsButtonActive"}},
        // The streak screen has no entry of its own: the daily missions' entry keeps its inactive look.
        {"streakMission", {"StreakMissionsMenu"}},
        {"league", {"LeagueMenu", "LeagueButtonActive"}},
        {"shop", {"ShopMenu", "ShopButtonActive"}},
        {"user", {"UserMenu", "UserButtonActive"}},
        {"options", {"OptionsMenu"}},
        {"nowhere", {}},
    };
    EXPECT_EQ(Open(), (std::vector<std::string>{"HomeMenu", "HomeButtonActive"})) << "the menu opens at home";
    for (const auto& [name, open] : cases) {
        Nav().activateMenu(name);
        EXPECT_EQ(Open(), open) << name;
    }
}

TEST_F(ButtonsTest, TheNavigationBarsEntriesOpenTheirScreens) {
    world.Press("Menu/LeagueButton");
    EXPECT_EQ(Open(), (std::vector<std::string>{"LeagueMenu", "LeagueButtonActive"}));
    // Home has to be opened first, because the options button is part of the home screen.
    world.Press("Menu/HomeButton");
    world.Press("Menu/HomeMenu/OptionsButton");
    EXPECT_EQ(Open(), (std::vector<std::string>{"OptionsMenu"}));
    world.Press("Menu/OptionsMenu/BackButton");
    EXPECT_EQ(Open(), (std::vector<std::string>{"HomeMenu", "HomeButtonActive"}));
    world.Press("Menu/UserButton");
    world.Press("Menu/HomeButton");
    EXPECT_EQ(Open(), (std::vector<std::string>{"HomeMenu", "HomeButtonActive"}));
}

TEST(ButtonsAloneTest, EveryHandlerGoesOnWhereAScreenIsMissing) {
    TestWorld world;
    world.Frame();
    // The added screens are absent here, so mission, the first name, must close home although it
    // has nothing to open. Home comes last and shows that the menu can still return.
    for (const std::string name : {"mission", "streakMission", "league", "user", "shop", "options", "home"}) {
        Nav().activateMenu(name);
        EXPECT_EQ(world.IsActive("Menu/HomeMenu"), name == "home") << name;
    }
    // Built by hand with a service but no screens assigned, so these calls show that the handlers
    // cope with unset pointers. The null text must not reach the clipboard either.
    Buttons bare(&world.Service());
    bare.activateMenu("shop");
    bare.QuitGame();
    bare.CopyRefferalCode(nullptr);
    EXPECT_EQ(world.Adapters().RecordedClipboard().Copies(), 0);
}

// The item rows the shop's tabs open, as the player leaves them.
std::vector<engine::GameObject*> ShopRows(TestWorld& world) {
    std::vector<engine::GameObject*> rows;
    // The name picks out the rows made as copies; other children of the items object are left out.
    for (engine::GameObject* row : world.Object("Menu/ShopMenu/ShopMenuItems")->Children())
        if (row->Name() == "ShopItem(Clone)") rows.push_back(row);
    return rows;
}

TEST(ButtonsShopTest, TheShopsItemRowsAreHiddenWhenItOpensAndWhenItIsLeft) {
    TestWorld world;
    ASSERT_TRUE(world.FramesUntil([] { return RequestFlags::instance->shopLoaded; }));
    // Without rows the loops below would have nothing to check, and the test would pass on the
    // container alone.
    ASSERT_FALSE(ShopRows(world).empty());
    const auto showRows = [&world] {
        world.Object("Menu/ShopMenu/ShopMenuItems")->SetActive(true);
        for (engine::GameObject* row : ShopRows(world)) row->SetActive(true);
    };
    // Each row's own switch is checked besides the container's: a row left on under a hidden
    // container would show again as soon as the container did.
    const auto rowsHidden = [&world] {
        bool hidden = !world.Object("Menu/ShopMenu/ShopMenuItems")->ActiveSelf();
        for (engine::GameObject* row : ShopRows(world)) hidden = hidden && !row->ActiveSelf();
        return hidden;
    };
    showRows();
    Nav().showShop();
    EXPECT_TRUE(rowsHidden()) << "opening";
    EXPECT_TRUE(world.IsActive("Menu/ShopMenu"));
    // Opening has just hidden the rows, so they are shown again to make leaving the shop hide them
    // by itself.
    showRows();
    Nav().showHome();
    EXPECT_TRUE(rowsHidden()) << "leaving";
    EXPECT_FALSE(world.IsActive("Menu/ShopMenu"));
    EXPECT_TRUE(world.IsActive("Menu/ShopButton"));
}

TEST(ButtonsShopTest, OpeningTheShopSetsEachCategorysAttentionToItsStoredState) {
    TestWorld world;
    ASSERT_TRUE(world.FramesUntil([] { return RequestFlags::instance->shopLoaded; }));
    CloudVariables& progress = *CloudVariables::instance;
    progress.CheckShop();  // finds the tabs' animators
    ASSERT_FALSE(progress.shopCategoryAnimators.empty());
    for (const engine::Animator* animator : progress.shopCategoryAnimators) ASSERT_NE(animator, nullptr);
    // Alternating values, 0, 1, 0, 1, differ between neighbours, so a state handed to the wrong
    // tab's animator is noticed. Index 3, for example, must arrive as 1.
    for (std::size_t i = 0; i < progress.shopCategoryAnimatorStates.size(); ++i)
        progress.shopCategoryAnimatorStates[i] = static_cast<int>(i % 2);
    Nav().showShop();
    for (std::size_t i = 0; i < progress.shopCategoryAnimators.size(); ++i)
        EXPECT_EQ(progress.shopCategoryAnimators[i]->GetInteger("state"), static_cast<int>(i % 2)) << i;
}

// A flight in progress, with no message showing and the save options on, so that a change seen
// after quitting comes from the quit.
class QuitFlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.Frames(3);
        world.Press("Menu/PlayButton");
        world.Tap();
        // A message left from the start would make the panel checks in both tests meaningless.
        MainMenu::instance->HideMessage();
        MainMenu::instance->DisableEnableSaveOptions(true);
    }
    TestWorld world;
};

TEST_F(QuitFlightTest, WithoutAConnectionTheMenuSaysNoInternetAndSwitchesTheSaveOptionsOff) {
    // The connection goes once the flight is under way, so the start of the flight is not
    // affected.
    world.Adapters().SetOnline(false);
    world.Press("Game/QuitButton");
    EXPECT_TRUE(world.IsActive("Menu"));
    EXPECT_FALSE(world.IsActive("Game"));
    EXPECT_TRUE(MainMenu::instance->mainMenuActive);
    EXPECT_TRUE(world.IsActive("Menu/MessagePanel"));
    EXPECT_EQ(MainMenu::instance->messageTitle, "No internet");
    EXPECT_EQ(MainMenu::instance->messageText, "Check your internet connection to play!");
    EXPECT_TRUE(world.IsActive("Menu/UserButton/Disabled"));
    EXPECT_FALSE(MainMenu::instance->saveOptionsEnabled);
    EXPECT_TRUE(RequestFlags::instance->internetConnectionProblem);
    EXPECT_TRUE(world.Logged("App: Buttons: QuitGame END!"));
}

TEST_F(QuitFlightTest, WithAConnectionTheMenuComesBackAsItWas) {
    world.Press("Game/QuitButton");
    EXPECT_TRUE(world.IsActive("Menu/HomeMenu"));
    EXPECT_TRUE(MainMenu::instance->mainMenuActive);
    EXPECT_FALSE(world.IsActive("Menu/MessagePanel"));
    EXPECT_FALSE(world.IsActive("Menu/UserButton/Disabled"));
    EXPECT_TRUE(MainMenu::instance->saveOptionsEnabled);
    EXPECT_FALSE(RequestFlags::instance->internetConnectionProblem);
    // The wish for a missions update may still be waiting in the flag or may already have been
    // carried out and logged; either one counts.
    EXPECT_TRUE(CloudVariables::instance->updateMissions ||
                world.Logged("MISSIONS: UPDATE ACTION: Missions update"));
}

TEST(CopyRefferalCodeTest, TheInviteButtonCopiesTheCodeItShowsAndNothingElseChanges) {
    TestWorld world;
    world.Frame();
    // The invite button is shown while the save options are on, so they are switched on before it
    // is pressed.
    MainMenu::instance->DisableEnableSaveOptions(true);
    engine::Text& code =
        *world.Object("Menu/HomeMenu/InviteFriendsButton/Code")->GetComponent<engine::Text>();
    code.text = "AbC12xYz";
    world.Press("Menu/HomeMenu/InviteFriendsButton");
    EXPECT_EQ(world.Adapters().RecordedClipboard().Text(), "AbC12xYz");
    EXPECT_EQ(code.text, "AbC12xYz");

    // The count stays at the one copy made by the press: a missing text is logged and leaves the
    // clipboard alone.
    Nav().CopyRefferalCode(nullptr);
    EXPECT_EQ(world.Adapters().RecordedClipboard().Copies(), 1);
    EXPECT_TRUE(world.Logged("App: Buttons: CopyRefferalCode: no text element to copy"));
}

}  // namespace
}  // namespace vortello::testing
