/*
 * Feeds argument lists to ParseDesktopOptions and checks the two halves of its result: the options
 * when the list is accepted, the error sentence when it is refused. Accepted lists are followed by
 * checks of the fields they fill, while refused ones run from tables that pair arguments with the
 * exact message. Messages are compared in full, so a changed wording fails here even when the rule
 * behind it still holds. The tests share no state and need no order.
 */
#include <gtest/gtest.h>

#include "desktop_options.h"

namespace vortello::desktop {
namespace {

TEST(DesktopOptions, MeasureFramesTakesAPositiveCount) {
    const auto parsed = ParseDesktopOptions({"--seed", "1", "--measure-frames", "600"});
    // Stops the test when parsing failed, since the next line reads through options; the parser's
    // own error is printed as the reason.
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->measureFrames, 600);
    EXPECT_FALSE(ParseDesktopOptions({}).options->measureFrames);
}

TEST(DesktopOptions, RefusesBadMeasureFrames) {
    // A missing value, zero and trailing letters are refused separately. "12x" shows that the
    // whole value has to be a number: reading the leading 12 and stopping there would accept it.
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

// Each picture option goes with a screenshot, and only one of them at a time.
TEST(DesktopOptions, EachPictureGoesWithAScreenshotAndAlone) {
    const struct {
        const char* name;
        // The pointer to member ties an option's name to the field it sets, so one loop can check
        // every row.
        bool DesktopOptions::*flag;
    } pictures[] = {
        {"--shop", &DesktopOptions::shop},         {"--taps", &DesktopOptions::taps},
        {"--missions", &DesktopOptions::missions}, {"--streak", &DesktopOptions::streak},
        {"--links", &DesktopOptions::links},       {"--links-sign-in", &DesktopOptions::linksSignIn},
        {"--advert", &DesktopOptions::advert},     {"--user", &DesktopOptions::user},
        {"--league", &DesktopOptions::league},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        const auto parsed = ParseDesktopOptions({picture.name, "--screenshot", "a.png"});
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_TRUE((*parsed.options).*picture.flag);
        // Exactly one name may come back. "--links-sign-in" must not count as "--links" too,
        // although one name begins with the other.
        EXPECT_EQ(PicturesAsked(*parsed.options), std::vector<std::string>{picture.name});
        EXPECT_EQ(ParseDesktopOptions({picture.name}).error, std::string(picture.name) + " goes with --screenshot");
    }
    // The arguments give --taps first, yet the message names --shop first: the order in the
    // message is fixed and does not follow the command line.
    EXPECT_EQ(ParseDesktopOptions({"--screenshot", "a.png", "--taps", "--shop"}).error,
              "--shop and --taps are two pictures");
    EXPECT_EQ(ParseDesktopOptions({"--screenshot", "a.png", "--links-sign-in", "--missions"}).error,
              "--missions and --links-sign-in are two pictures");
}

TEST(DesktopOptions, AScreenOrPanelPictureNamesOneTheMenuHas) {
    const auto parsed = ParseDesktopOptions({"--screenshot", "a.png", "--screen", "streakMission", "--panel", "reward"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->screen, "streakMission");
    EXPECT_EQ(parsed.options->panel, "reward");
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--screenshot", "a.png", "--screen", "missions"},
         "--screen needs home, mission, streakMission, league, shop, user or options, got 'missions'"},
        {{"--screenshot", "a.png", "--panel", "gift"}, "--panel needs reward, message, badges or title, got 'gift'"},
        {{"--screen", "shop"}, "--screen goes with --screenshot"},
        {{"--panel", "reward"}, "--panel goes with --screenshot"},
        {{"--screenshot", "a.png", "--shop", "--screen", "home"}, "--shop and --screen are two pictures"},
        {{"--screenshot", "a.png", "--advert", "--panel", "message"}, "--advert and --panel are two pictures"},
    };
    for (const auto& c : cases) {
        const auto refused = ParseDesktopOptions(c.arguments);
        EXPECT_FALSE(refused.options) << c.error;
        EXPECT_EQ(refused.error, c.error);
    }
}

TEST(DesktopOptions, TheUserMenuPictureMayShowTypedText) {
    const auto parsed = ParseDesktopOptions({"--screenshot", "a.png", "--user", "--type", "zoe@example.com"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.options->user);
    EXPECT_EQ(parsed.options->typed, "zoe@example.com");
    // In the second row --type is the last argument, so it has nothing to take as its value, and
    // that is reported although --user is there.
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--screenshot", "a.png", "--type", "x"}, "--type goes with --user"},
        {{"--screenshot", "a.png", "--user", "--type"}, "--type needs a value"},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDesktopOptions(c.arguments).error, c.error);
}

TEST(DesktopOptions, TheLeaguePictureTakesASeasonALineAndTheEnd) {
    // The season name holds a space and arrives as one argument, "2" becomes a number, and
    // --league-end stands alone without a value.
    const auto parsed = ParseDesktopOptions({"--screenshot", "a.png", "--league", "--league-sezon", "Winter Cup",
                                             "--league-panel", "2", "--league-end"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.options->league);
    EXPECT_EQ(parsed.options->leagueSezon, "Winter Cup");
    EXPECT_EQ(parsed.options->leaguePanel, 2);
    EXPECT_TRUE(parsed.options->leagueEnd);
    // "-1" begins with a dash but is still read as the value of --league-panel, then refused for
    // its range; the message puts the lowest line at 0.
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } refused[] = {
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
