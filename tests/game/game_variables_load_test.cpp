// The game-variables record a deployment starts with, read from the real store and applied in the
// whole game, and the dispatcher's one load of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cloud_world.h"
#include "progress/cloud_game_variables.h"
#include "progress/configuration.h"

namespace vortello::testing {
namespace {

using C = Configuration;

CloudGameVariables& Vars() {
    return *CloudGameVariables::instance;
}

std::string SeedRecord(CloudWorld& cloud) {
    const std::vector<Document> found = cloud.UsersWhere("android", C::Deployment().GAME_SAVE_NAME);
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? std::string() : cloud.Firebase().LoadUserParse(found[0]);
}

TEST(GameVariablesLoadTest, TheSeedRecordRunsTheWinterSeasonWithItsShopSeasonPrizesAndBothAdNetworks) {
    CloudWorld cloud({.startTime = MakeLocalTime(2026, 12, 23, 18, 0, 0)});
    cloud.StartBackend();
    const std::string record = SeedRecord(cloud);
    cloud.world.TakeLogs();
    EXPECT_FALSE(Vars().LoadGameDataCallback(C::Deployment().GAME_SAVE_NAME, record, nullptr, 0));

    EXPECT_TRUE(Vars().isGameDataLoaded);
    EXPECT_EQ(Vars().sezonName, (std::vector<std::string>{"World", "Winter Cup", "Spring Cup"}));
    EXPECT_EQ(Vars().currentSezon, 1);
    EXPECT_EQ(cloud.world.Read("CloudGameVariables.leagueCountdownTarget"),
              engine::FieldValue("28.02.2027 23:59:59"));
    EXPECT_EQ(Vars().shopItemsSezon, 3);
    EXPECT_EQ(cloud.world.Settings().GetInt("BackgroundSezon", -1), 3);
    EXPECT_EQ(Vars().googleAdsEnabled, 1);
    EXPECT_EQ(Vars().unityAdsEnabled, 1);
    EXPECT_EQ(Vars().bonusCode, "VORTELLO8");
    EXPECT_FALSE(Vars().gameWebsite.empty());
    EXPECT_FALSE(Vars().fanPageWebsite.empty());

    EXPECT_TRUE(cloud.world.IsActive("Menu/HomeMenu/HighScorePanel"));
    EXPECT_TRUE(cloud.world.IsActive("Menu/HomeMenu/SeasonPanel/Price1"));
    EXPECT_FALSE(cloud.world.IsActive("Menu/HomeMenu/SeasonPanel/SezonName"));
    EXPECT_EQ(Vars().price1->text, "300 zł");
    EXPECT_EQ(Vars().price2->text, "200 zł");
    EXPECT_EQ(Vars().price3->text, "100 zł");

    ASSERT_EQ(C::leaguePrices().size(), 3u);
    const std::array<int, 10> winter = {-1500, -1000, -750, 12000, 10000, 9000, 7000, 5000, 3000, 1500};
    EXPECT_EQ(C::leaguePrices()[1], winter);

    // The record's lookup id is half of the save key: the log names the setting instead.
    std::string logged = record;
    const std::string id = "{?}" + C::Deployment().GAME_SAVE_NAME + "{?}";
    ASSERT_NE(logged.find(id), std::string::npos);
    logged.replace(logged.find(id), id.size(), "{?}GAME_SAVE_NAME{?}");
    EXPECT_EQ(cloud.world.Logs().back(), "Game data loaded: " + logged);
    EXPECT_FALSE(cloud.world.Adapters().CapturedLog().Contains(LogLevel::Error, "App: Save data"));
}

// The dispatcher loads the record while it is not loaded and no load runs. A refused record still
// ends that: asking again would only fetch the same record, for ever.
TEST(GameVariablesLoadTest, TheDispatcherLoadsTheRecordOnceEvenWhenItIsRefused) {
    CloudWorld cloud;
    cloud.PutUser("gameVariables", {{"android", C::Deployment().GAME_SAVE_NAME}, {"save", std::string("not a record")}});
    cloud.StartBackend();
    cloud.world.Frames(60);
    EXPECT_EQ(CountLines(cloud.world.Logs(), "===> APP: USER: UPDATE ACTION: Load game data"), 1);
    EXPECT_EQ(Vars().shopItemsSezon, 0);
    EXPECT_TRUE(cloud.world.Adapters().CapturedLog().Contains(LogLevel::Error, "App: Save data: Convert string to class failed"));
}

// A cloud without the record: the defaults stand, and the dispatcher does not ask again every pass.
TEST(GameVariablesLoadTest, WithoutTheRecordTheDefaultsStandAndItIsNotFetchedAgain) {
    CloudWorld cloud;
    auto deleted = cloud.Await<Status>(
        [](DocumentDatabase& db, auto done) { db.Delete({"users", "gameVariables"}, std::move(done)); });
    ASSERT_TRUE(deleted.Ok());
    cloud.StartBackend();
    cloud.world.Frames(60);
    EXPECT_EQ(CountLines(cloud.world.Logs(), "===> APP: USER: UPDATE ACTION: Load game data"), 1);
    EXPECT_TRUE(Vars().isGameDataLoaded);
    EXPECT_EQ(Vars().shopItemsSezon, 0);
    EXPECT_TRUE(cloud.world.Adapters().CapturedLog().Contains(
        LogLevel::Error, "App: Game data: the cloud holds no game variables record; the defaults apply"));
}

}  // namespace
}  // namespace vortello::testing
