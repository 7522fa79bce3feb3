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

TEST(DesktopOptions, TheLeaguePictureTakesASeasonALineAndTheEnd) {
    const auto parsed = ParseDesktopOptions({"--screenshot", "a.png", "--league", "--league-sezon", "Winter Cup",
                                             "--league-panel", "2", "--league-end"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.options->league);
    EXPECT_EQ(parsed.options->leagueSezon, "Winter Cup");
    EXPECT_EQ(parsed.options->leaguePanel, 2);
    EXPECT_TRUE(parsed.options->leagueEnd);
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } refused[] = {
        {{"--league"}, "--league goes with --screenshot"},
        {{"--screenshot", "a.png", "--league", "--shop"}, "--league is a picture of its own"},
        {{"--screenshot", "a.png", "--league-end"}, "--league-sezon, --league-panel and --league-end go with --league"},
        {{"--screenshot", "a.png", "--league", "--league-panel", "-1"},
         "--league-panel needs a whole number from 0, got '-1'"},
    };
    for (const auto& c : refused) {
        const auto refusal = ParseDesktopOptions(c.arguments);
        EXPECT_FALSE(refusal.options) << c.error;
        EXPECT_EQ(refusal.error, c.error);
    }
}

}  // namespace
}  // namespace vortello::desktop
