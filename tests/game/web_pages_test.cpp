// The game's web pages in the whole game: presses before the remote variables arrive, the buttons
// the dispatcher shows once the player is ready, and the addresses they open.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cloud_world.h"
#include "flight/request_flags.h"
#include "menus/browser.h"
#include "progress/cloud_game_variables.h"
#include "progress/configuration.h"
#include "support/game_variables_text.h"

namespace vortello::testing {
namespace {

// Positions in the list from GameVariablesFields, which JoinFields turns into the stored save. A
// field inserted ahead of one of these would make the second test overwrite the wrong entry.
constexpr std::size_t kGameWebsite = 9;
constexpr std::size_t kShopWebsite = 10;
constexpr std::size_t kFanPageWebsite = 11;
constexpr std::size_t kShowShopWebsite = 12;
constexpr std::size_t kShowFunPageWebsite = 13;

// One row per button. The handler is a member pointer so that the first test can call it while the
// button is hidden, and logText is the whole line expected while no address is known.
struct Page {
    const char* button;
    void (Browser::*open)();
    const char* logText;
    const char* type;
};

// The order must match Case::shown, which is read with the same index, and it is also the order of
// the presses.
const std::vector<Page> kPages = {
    {"GameWebPage", &Browser::OpenWebsiteURL, "App: Browser: Open game page: ", "game website"},
    {"ShopWebPage", &Browser::OpenShopURL, "App: Browser: Open shop page: ", "shop"},
    {"FunPage", &Browser::OpenFanpageURL, "App: Browser: Open fan page: ", "funpage"},
};

// The user id is the empty text while nobody is signed in, as in the first test.
RecordedEvent BrowserEvent(const std::string& userId, const std::string& type) {
    return {"browser", {{"userid", userId}, {"type", type}}};
}

// The "browser" events since the last call, whatever else the game logged meanwhile.
std::vector<RecordedEvent> TakeBrowserEvents(TestWorld& world) {
    std::vector<RecordedEvent> found;
    for (RecordedEvent& event : world.TakeEvents())
        if (event.name == "browser") found.push_back(std::move(event));
    return found;
}

TEST(WebPagesTest, APressBeforeTheRemoteVariablesIsLoggedAndCountedButOpensNothing) {
    TestWorld::Setup setup;
    // The failed sign-in keeps the remote variables from arriving, which the assertion on
    // isGameDataLoaded confirms before a handler is called.
    setup.cloudSignInFailure = Fail(FailureKind::Offline, "no connection");
    TestWorld world(setup);
    world.Frames(5);
    ASSERT_FALSE(CloudGameVariables::instance->isGameDataLoaded);
    EXPECT_TRUE(world.Logged("App: Browser: Awake!"));
    for (const Page& page : kPages) {
        // The button's own switch is read, since the options menu around it has not been opened
        // here.
        EXPECT_FALSE(world.Object(std::string("Menu/OptionsMenu/WebPages/") + page.button)->ActiveSelf())
            << page.button;
        // Earlier events are dropped, so the comparison below shows that this one call sent
        // exactly one event.
        TakeBrowserEvents(world);
        (Browser::instance->*page.open)();
        // Comparing the whole line shows that nothing follows the colon and the space: the address
        // is still empty.
        EXPECT_EQ(world.Logs().back(), page.logText) << page.button;
        EXPECT_EQ(TakeBrowserEvents(world), std::vector<RecordedEvent>{BrowserEvent("", page.type)})
            << page.button;
    }
    EXPECT_TRUE(world.Adapters().Browser().Opened().empty());
}

TEST(WebPagesTest, OnceThePlayerIsReadyTheButtonsWithAnAddressOpenTheirPages) {
    struct Case {
        std::string gameWebsite;
        std::string showShop;
        std::string showFanPage;
        std::vector<bool> shown;          // game, shop, fan page
        std::vector<std::string> opened;  // by pressing every shown button, in that order
    };
    const std::vector<Case> cases = {
        {"https://game.example/",
         "1",
         "1",
         {true, true, true},
         {"https://game.example/", "https://shop.example/", "https://fans.example/"}},
        {"https://game.example/", "0", "0", {true, false, false}, {"https://game.example/"}},
        {"", "0", "1", {false, false, true}, {"https://fans.example/"}},
        // Outside input: only web addresses reach the browser.
        {"javascript:alert(1)", "0", "0", {true, false, false}, {}},
    };
    for (const Case& c : cases) {
        // A new world for each case, so neither the opened pages nor the log of one case can count
        // in the next.
        CloudWorld cloud(TestWorld::SignedIn());
        auto fields = GameVariablesFields();
        fields[kGameWebsite] = c.gameWebsite;
        fields[kShowShopWebsite] = c.showShop;
        fields[kShowFunPageWebsite] = c.showFanPage;
        cloud.PutUser("gameVariables", {{"android", Configuration::Deployment().GAME_SAVE_NAME},
                                        {"save", JoinFields(fields)}});
        TestWorld& world = cloud.world;
        ASSERT_TRUE(world.FramesUntil([] { return RequestFlags::instance->webPagesReady; })) << c.gameWebsite;
        EXPECT_EQ(CountLines(world.Logs(), "App: User logged in: Enable web pages"), 1);

        const Browser& browser = *Browser::instance;
        // The addresses are kept as they were stored, even the javascript one: it is turned down
        // when its button is pressed, not when it is loaded.
        EXPECT_EQ(browser.gamePageURL, c.gameWebsite);
        EXPECT_EQ(browser.shopPageURL, fields[kShopWebsite]);
        EXPECT_EQ(browser.fanPageURL, fields[kFanPageWebsite]);
        TakeBrowserEvents(world);
        world.Press("Menu/HomeMenu/OptionsButton");
        std::vector<RecordedEvent> events;
        for (std::size_t i = 0; i < kPages.size(); ++i) {
            const std::string path = std::string("Menu/OptionsMenu/WebPages/") + kPages[i].button;
            // An empty address hides the game button, while "0" hides the others whatever their
            // address: the second case hides the shop although the first opens it from the same
            // field.
            ASSERT_EQ(world.IsActive(path), c.shown[i]) << c.gameWebsite << " " << path;
            if (!c.shown[i]) continue;
            world.Press(path);
            // A press is counted even if its address is refused, so the javascript case expects
            // one event and no opened page.
            events.push_back(BrowserEvent(User::instance->GetUserId(), kPages[i].type));
        }
        EXPECT_EQ(world.Adapters().Browser().Opened(), c.opened) << c.gameWebsite;
        EXPECT_EQ(TakeBrowserEvents(world), events) << c.gameWebsite;
        const bool refused = world.Adapters().CapturedLog().Contains(
            LogLevel::Error, "App: Browser: not an http or https address");
        EXPECT_EQ(refused, c.gameWebsite.starts_with("javascript")) << c.gameWebsite;
    }
}

}  // namespace
}  // namespace vortello::testing
