#include <gtest/gtest.h>

#include "desktop_options.h"

namespace vortello::desktop {
namespace {

TEST(DesktopOptions, MeasureFramesTakesAPositiveCount) {
    const auto parsed = ParseDesktopOptions({"--seed", "1", "--measure-frames", "600"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->measureFrames, 600);
    EXPECT_FALSE(ParseDesktopOptions({}).options->measureFrames);
}

TEST(DesktopOptions, RefusesBadMeasureFrames) {
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--measure-frames"}, "--measure-frames needs a value"},
        {{"--measure-frames", "0"}, "--measure-frames needs a positive whole number, got '0'"},
        {{"--measure-frames", "12x"}, "--measure-frames needs a positive whole number, got '12x'"},
        {{"--measure-frames", "5", "--screenshot", "a.png"}, "--measure-frames and --screenshot are two runs"},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseDesktopOptions(c.arguments);
        EXPECT_FALSE(parsed.options) << c.error;
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(DesktopOptions, MissionsScreensArePicturesOfTheirOwn) {
    const auto missions = ParseDesktopOptions({"--screenshot", "a.png", "--missions"});
    ASSERT_TRUE(missions.options) << missions.error;
    EXPECT_TRUE(missions.options->missions);
    EXPECT_FALSE(missions.options->streak);
    const auto streak = ParseDesktopOptions({"--streak", "--screenshot", "a.png"});
    ASSERT_TRUE(streak.options) << streak.error;
    EXPECT_TRUE(streak.options->streak);
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } refused[] = {
        {{"--missions"}, "--missions goes with --screenshot"},
        {{"--streak"}, "--streak goes with --screenshot"},
        {{"--screenshot", "a.png", "--missions", "--streak"},
         "--taps, --shop, --missions and --streak are each a picture of their own"},
        {{"--screenshot", "a.png", "--shop", "--missions"},
         "--taps, --shop, --missions and --streak are each a picture of their own"},
    };
    for (const auto& c : refused) {
        const auto parsed = ParseDesktopOptions(c.arguments);
        EXPECT_FALSE(parsed.options) << c.error;
        EXPECT_EQ(parsed.error, c.error);
    }
}

}  // namespace
}  // namespace vortello::desktop
