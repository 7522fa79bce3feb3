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

TEST(DesktopOptions, TheUserMenuPictureMayShowTypedText) {
    const auto parsed = ParseDesktopOptions({"--screenshot", "a.png", "--user", "--type", "zoe@example.com"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.options->user);
    EXPECT_EQ(parsed.options->typed, "zoe@example.com");
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--user"}, "--user goes with --screenshot"},
        {{"--screenshot", "a.png", "--user", "--shop"}, "--user is a picture of its own"},
        {{"--screenshot", "a.png", "--type", "x"}, "--type goes with --user"},
        {{"--screenshot", "a.png", "--user", "--type"}, "--type needs a value"},
    };
    for (const auto& c : cases) {
        const auto refused = ParseDesktopOptions(c.arguments);
        EXPECT_FALSE(refused.options) << c.error;
        EXPECT_EQ(refused.error, c.error);
    }
}

}  // namespace
}  // namespace vortello::desktop
