// Two games in one process, as when two players share one database in a test.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "flight/game_manager.h"
#include "progress/configuration.h"
#include "support/test_world.h"

namespace vortello::game {
namespace {

bool AnyLineHas(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// The instance pointers are shared by the whole process, so running a world has to point them at
// its own objects. The second world is built last, which makes the press in the first a real
// switch.
TEST(WorldIsolationTest, APressInOneWorldActsOnlyInThatWorld) {
    testing::TestWorld first;
    testing::TestWorld second;
    first.TakeLogs();
    second.TakeLogs();

    first.Press("Menu/PlayButton");
    const auto firstLines = first.TakeLogs();
    EXPECT_TRUE(AnyLineHas(firstLines, "App: AdManager: Game: RequestRewardBasedVideo"));
    EXPECT_FALSE(AnyLineHas(second.TakeLogs(), "App: AdManager"));
    EXPECT_EQ(GameManager::instance, first.Scene().FindObjectOfType<GameManager>());

    // One frame is enough to bring the second world's objects back behind the pointers.
    second.Frame();
    EXPECT_EQ(AdManager::instance, second.Scene().FindObjectOfType<AdManager>());
    EXPECT_EQ(second.Read("MainMenu.mainMenuActive").AsBool(), true);
}

TEST(WorldIsolationTest, RemoteTablesAndDeploymentSettingsStayInTheirWorld) {
    // Reads the table in force at the moment of the call, so the same lambda can give different
    // answers as the worlds take turns.
    const auto prices = [] {
        std::vector<int> all;
        for (const auto& category : Configuration::shopList())
            for (const auto& element : category.elements) all.push_back(element.coins);
        return all;
    };
    testing::TestWorld first;
    const auto basePrices = prices();
    // The first world is the current one here, so both changes belong to it.
    Configuration::ApplyShopSeason(1);
    ASSERT_TRUE(Configuration::ApplyDeploymentSettings({{"SAVE_IV_BYTE", "7"}}, nullptr));
    const auto seasonPrices = prices();
    ASSERT_NE(seasonPrices, basePrices);

    // Building a world makes it current, and it starts from the base values.
    testing::TestWorld second;
    EXPECT_EQ(prices(), basePrices);
    EXPECT_NE(Configuration::Deployment().SAVE_IV_BYTE, 7);

    first.Frame();
    EXPECT_EQ(prices(), seasonPrices);
    EXPECT_EQ(Configuration::Deployment().SAVE_IV_BYTE, 7);
}

TEST(WorldIsolationTest, AWorldGoingLeavesTheOtherWhole) {
    testing::TestWorld kept;
    // Held by pointer so that it can be destroyed before the other. It was the last world used, so
    // the pointers have to move back to the kept one.
    auto gone = std::make_unique<testing::TestWorld>();
    gone->Press("Menu/PlayButton");
    gone.reset();
    kept.Press("Menu/PlayButton");
    EXPECT_EQ(GameManager::instance, kept.Scene().FindObjectOfType<GameManager>());
    EXPECT_EQ(kept.Read("MainMenu.mainMenuActive").AsBool(), false);
}

}  // namespace
}  // namespace vortello::game
