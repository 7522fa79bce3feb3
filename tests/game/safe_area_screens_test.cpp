// The menu's screens in the safe area: on a screen with nothing covering it they cover it as they
// always did; a notch on the left and a bar at the bottom move their lower-left corner in, and
// everything on them with it.
#include <gtest/gtest.h>

#include <string>

#include "engine/rect_layout.h"
#include "support/test_world.h"

namespace vortello::testing {
namespace {

constexpr const char* kRoots[] = {"Menu/HomeMenu",   "Menu/MissionsMenu", "Menu/StreakMissionsMenu",
                                  "Menu/LeagueMenu", "Menu/ShopMenu",     "Menu/userMenu",
                                  "Menu/OptionsMenu"};

class SafeAreaScreensTest : public ::testing::Test {
protected:
    engine::Rect RectOf(const std::string& path) {
        return world.Object(path)->GetComponent<engine::RectLayout>()->ScreenRect();
    }
    // Shown for a frame, as the navigation bar would show it.
    engine::Rect ShownRect(const std::string& root) {
        world.Object(root)->SetActive(true);
        world.Frame();
        return RectOf(root);
    }
    static void ExpectRect(const engine::Rect& rect, float x, float y, float width, float height) {
        EXPECT_FLOAT_EQ(rect.x, x);
        EXPECT_FLOAT_EQ(rect.y, y);
        EXPECT_FLOAT_EQ(rect.width, width);
        EXPECT_FLOAT_EQ(rect.height, height);
    }

    TestWorld world;
};

TEST_F(SafeAreaScreensTest, OnAWholeScreenEveryScreenCoversItAsBefore) {
    for (const char* root : kRoots) {
        SCOPED_TRACE(root);
        ExpectRect(ShownRect(root), 0, 0, 1920, 1080);
    }
    // The ranking panel of the home screen where it always was, right of the left edge.
    EXPECT_FLOAT_EQ(RectOf("Menu/HomeMenu/HighScorePanel").x, 50.0f);
}

TEST_F(SafeAreaScreensTest, ANotchAndABottomBarMoveEachScreensLowerLeftCornerInAndBackWhenGone) {
    SettableScreenArea& screen = world.Adapters().Screen();
    screen.SetSafe({88.0f, 40.0f, 1744.0f, 1040.0f});
    for (const char* root : kRoots) {
        SCOPED_TRACE(root);
        ExpectRect(ShownRect(root), 88, 40, 1832, 1040);
    }
    // Placed from its screen's centre, the panel moves half the margins.
    const engine::Rect panel = RectOf("Menu/HomeMenu/HighScorePanel");
    EXPECT_FLOAT_EQ(panel.x, 94.0f);
    EXPECT_FLOAT_EQ(panel.y + panel.height / 2, 860.0f);

    screen.SetSafe({0.0f, 0.0f, 1920.0f, 1080.0f});
    ExpectRect(ShownRect("Menu/ShopMenu"), 0, 0, 1920, 1080);
}

}  // namespace
}  // namespace vortello::testing
