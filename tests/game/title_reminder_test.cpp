// The menu's once-a-day steps of the dispatcher: the season's approvals and ranking type, and the
// season's title panel for a player not yet approved.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "adapters/temporary_folder.h"
#include "cloud/firebase_interface.h"
#include "cloud_world.h"
#include "flight/request_flags.h"
#include "menus/main_menu.h"
#include "progress/cloud_game_variables.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "support/game_variables_text.h"

namespace vortello::testing {
namespace {

// Position of the title switch among the fields of the saved game variables; the tests set it to
// "1" for on and "0" for off.
constexpr std::size_t kShowTitleMessage = 4;
// The Winter Cup of the test record runs from 1.12.2026.
const LocalTime kInTheWinterCup = MakeLocalTime(2026, 12, 23, 12, 0, 0);
const LocalTime kOffSeason = MakeLocalTime(2026, 6, 1, 12, 0, 0);

// Each world signs in the same player, so the record and the approval stored under "g-title" are
// found again. A shared file lets a second world start from what the first one stored.
TestWorld::Setup PlayerAt(LocalTime now, const std::filesystem::path& cloudFile) {
    return {.startTime = now, .player = {.id = "g-title", .name = "Tia"}, .cloudFile = cloudFile};
}

// Only the title switch is replaced; the other fields keep the values of the test record. It has
// to run before the frames that load the variables.
void PutGameVariables(CloudWorld& cloud, const std::string& showTitleMessage) {
    cloud.PutUser("gameVariables", {{"android", Configuration::Deployment().GAME_SAVE_NAME},
                                    {"save", JoinFields(WithField(GameVariablesFields(), kShowTitleMessage,
                                                                  showTitleMessage))}});
}

// A panel that does not exist counts as not shown, so this can be polled from the first frame on.
bool TitleShown() {
    const MainMenu& menu = *MainMenu::instance;
    return menu.titleMenu != nullptr && menu.titleMenu->ActiveSelf();
}

// titleLoaded says that the check is over, not that a panel came up, so this also serves the tests
// that expect none. Settling afterwards lets cloud answers still under way arrive.
void UntilTitleChecked(CloudWorld& cloud) {
    cloud.world.UntilRecordLoaded();
    ASSERT_TRUE(cloud.world.FramesUntil([] { return RequestFlags::instance->titleLoaded; }));
    cloud.Settle();
}

TEST(TitleReminderTest, AYesterdaysTitleDateShowsThePanelOnceAndTheNextStartThatDayShowsNothing) {
    TemporaryFolder folder("vortello-title");
    const auto file = folder.Path() / "cloud.db";
    {
        // The inner scope ends this world before the second one opens the same file, as closing
        // and restarting the game would.
        CloudWorld cloud(PlayerAt(kInTheWinterCup, file));
        PutGameVariables(cloud, "1");
        UntilTitleChecked(cloud);
        EXPECT_TRUE(TitleShown());
        // Only the day is kept: 23.12. at 12:00 is stored as 23.12., which is what makes the later
        // start on that day count as the same.
        EXPECT_EQ(CloudVariables::instance->showTitleDate, std::chrono::floor<std::chrono::days>(kInTheWinterCup));
        EXPECT_EQ(CountLines(cloud.world.Logs(), "===> APP: MAIN MENU: UPDATE ACTION: Agreements: Show title: True"), 1);
        EXPECT_TRUE(cloud.world.Logged("App: Firebase: Agreements: Load agreements"));
        EXPECT_TRUE(MainMenu::isTitleShown);
        cloud.world.Press("Menu/TitlePanel/Frame/OkButton");
        EXPECT_FALSE(TitleShown());
    }
    // Three hours later is 15:00 on the same day. The switch is still "1" in the file, so only the
    // stored date can hold the panel back.
    CloudWorld again(PlayerAt(kInTheWinterCup + std::chrono::hours(3), file));
    UntilTitleChecked(again);
    EXPECT_FALSE(TitleShown());
    EXPECT_FALSE(again.world.Logged("Show title: True"));
}

// The player first sees the menu: the panel comes only after the menu has been on screen a while,
// and a flight started at once holds it until the player is back on the menu.
TEST(TitleReminderTest, ThePanelWaitsUntilThePlayerHasHadTheMenuOnScreen) {
    for (const bool flyFirst : {false, true}) {
        CloudWorld cloud(PlayerAt(kInTheWinterCup, {}));
        PutGameVariables(cloud, "1");
        cloud.world.UntilRecordLoaded();
        const double loadedAt = cloud.world.Scene().Clock().time;
        // If loading alone took longer than the wait, the panel's time would prove nothing about
        // the wait.
        EXPECT_LT(loadedAt, RequestFlags::kTitleAfterMenuSeconds) << "everything else is ready well before";
        double flownFor = 0.0;
        if (flyFirst) {
            cloud.world.Press("Menu/PlayButton");
            const double started = cloud.world.Scene().Clock().time;
            cloud.world.Frames(5 * 60);
            EXPECT_FALSE(TitleShown()) << "not over the flight";
            cloud.world.Press("Game/QuitButton");
            // Time in flight does not count as time on the menu. A panel at 9 s after a flight of
            // 5 s would have waited only 4 s.
            flownFor = cloud.world.Scene().Clock().time - started;
        }
        ASSERT_TRUE(cloud.world.FramesUntil(TitleShown, 10 * 60)) << flyFirst;
        EXPECT_GE(cloud.world.Scene().Clock().time - flownFor, RequestFlags::kTitleAfterMenuSeconds) << flyFirst;
    }
}

TEST(TitleReminderTest, AnApprovedPlayerOrATitleSwitchedOffShowsNoPanel) {
    {
        CloudWorld cloud(PlayerAt(kInTheWinterCup, {}));
        PutGameVariables(cloud, "0");
        UntilTitleChecked(cloud);
        EXPECT_FALSE(TitleShown());
        // The flag is set although no panel came, so it marks the step as done and not the panel
        // as visible.
        EXPECT_TRUE(MainMenu::isTitleShown);
        // With the switch off, the approvals are not even asked for.
        EXPECT_FALSE(cloud.world.Logged("App: Firebase: Agreements: Load agreements"));
    }
    CloudWorld approved(PlayerAt(kInTheWinterCup, {}));
    PutGameVariables(approved, "1");
    // The approval is stored under the player's id before the check runs, so the check finds it.
    auto written = approved.Await<Status>([](DocumentDatabase& db, auto done) {
        db.Set({"agreements1", "g-title"}, {{"date", std::string("01.12.2026 10:00:00")}}, std::move(done));
    });
    ASSERT_TRUE(written.Ok());
    UntilTitleChecked(approved);
    EXPECT_FALSE(TitleShown());
    // Shows that the approvals were looked at, so the panel is missing because of the approval and
    // not because the check never ran.
    EXPECT_TRUE(approved.world.Logged("App: RequestFlags: Agreements: Checked"));
}

TEST(TitleReminderTest, WithNoSeasonRunningTheMenuOpensOnTheAllTimeRanking) {
    CloudWorld cloud(PlayerAt(kOffSeason, {}));
    PutGameVariables(cloud, "1");
    // Starts from the other ranking, so the 0 expected below must have been set by the check.
    MainMenu::instance->highScoreType = 1;
    UntilTitleChecked(cloud);
    EXPECT_EQ(CloudGameVariables::instance->currentSezon, 0);
    EXPECT_EQ(MainMenu::instance->highScoreType, 0);
    EXPECT_FALSE(TitleShown());
}

}  // namespace
}  // namespace vortello::testing
