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

TEST(DesktopOptions, AdvertIsAScreenshotOfItsOwn) {
    const auto parsed = ParseDesktopOptions({"--screenshot", "a.png", "--frames", "200", "--advert"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.options->advert);
    EXPECT_EQ(ParseDesktopOptions({"--advert"}).error, "--advert goes with --screenshot");
    EXPECT_EQ(ParseDesktopOptions({"--screenshot", "a.png", "--advert", "--shop"}).error,
              "--advert, --taps and --shop are three pictures");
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

}  // namespace
}  // namespace vortello::desktop
