#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/test_world.h"

namespace vortello::testing {
namespace {

std::size_t CountLines(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    }));
}

TEST(MainMenuTest, AStoreThatCannotKeepProgressIsToldOnceOnScreenAndInTheLog) {
    TestWorld::Setup setup;
    setup.persistenceProblem = "cannot read /data/settings.json: Permission denied";
    TestWorld world(setup);
    world.Frames(3);

    EXPECT_TRUE(world.IsActive("Menu/MessagePanel"));
    EXPECT_EQ(world.Read("MainMenu.messageTitle").AsString() ? *world.Read("MainMenu.messageTitle").AsString() : "",
              "Progress not kept");
    const std::string text = *world.Read("MainMenu.messageText").AsString();
    EXPECT_NE(text.find("Permission denied"), std::string::npos);
    EXPECT_NE(text.find("nothing will be saved"), std::string::npos);
    EXPECT_EQ(CountLines(world.Logs(), "App: MainMenu: progress is not being kept: cannot read"), 1u);

    world.Press("Menu/MessagePanel/OkButton");
    EXPECT_FALSE(world.IsActive("Menu/MessagePanel"));
    world.Frames(60);
    EXPECT_FALSE(world.IsActive("Menu/MessagePanel"));
    EXPECT_EQ(CountLines(world.Logs(), "progress is not being kept"), 1u);
}

TEST(MainMenuTest, AWorkingStoreShowsNoMessage) {
    TestWorld world;
    world.Frames(3);
    EXPECT_FALSE(world.IsActive("Menu/MessagePanel"));
    EXPECT_EQ(CountLines(world.Logs(), "progress is not being kept"), 0u);
}

}  // namespace
}  // namespace vortello::testing
