/*
 * Checks three helpers around the script reader: splitting a row of JSON values, comparing a field
 * with an expected value, and reading the command line. Each of them can say that it has no
 * result, through an empty optional or, for the options, an error text, and the tests check that
 * outcome as closely as the good one. The option tests put the largest accepted numbers next to
 * the first refused ones, so a change of integer type or of number reader shows up here.
 */
#include <gtest/gtest.h>

#include "engine/inspector.h"
#include "script_line.h"
#include "sim_options.h"
#include "value_compare.h"

namespace vortello::sim {
namespace {

using engine::FieldValue;

// The pieces come back as source text with their quotes, still to be parsed. A bracket inside a
// string does not count for the nesting: in {"k": "}"} the first closing brace is text and the
// second ends the object. A string or bracket left open makes the whole split fail, with no
// partial list.
TEST(SplitJsonValuesTest, KeepsQuotedSpacesAndNesting) {
    const auto values = SplitJsonValues(R"(1 "two words" true [1, "a b"] {"k": "}"} -2.5)");
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(*values, (std::vector<std::string>{"1", "\"two words\"", "true", "[1, \"a b\"]", "{\"k\": \"}\"}", "-2.5"}));
    EXPECT_FALSE(SplitJsonValues(R"("unterminated)").has_value());
    EXPECT_FALSE(SplitJsonValues("[1, 2").has_value());
}

TEST(CompareTest, AppliesOperatorsByValueKind) {
    struct Case {
        FieldValue actual;
        const char* op;
        FieldValue expected;
        std::optional<bool> verdict;
    };
    const Case cases[] = {
        {FieldValue(3), "==", FieldValue(3), true},
        {FieldValue(3), "<", FieldValue(3.5), true},
        {FieldValue(0.6), "==", FieldValue(0.6000001), true},
        {FieldValue(4.0), ">=", FieldValue(4), true},
        {FieldValue(2), "!=", FieldValue(2), false},
        {FieldValue("Menu"), "==", FieldValue("Menu"), true},
        {FieldValue(true), "==", FieldValue(false), false},
        {FieldValue(engine::ObjectReference{"Game/Panel", true}), "==", FieldValue(true), true},
        {FieldValue(engine::ObjectReference{"Game/Panel", false}), "!=", FieldValue(true), true},
        {FieldValue(engine::ObjectReference{"Game/Panel", true}), "<", FieldValue(true), std::nullopt},
        {FieldValue(true), "<", FieldValue(false), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Compare(c.actual, c.op, c.expected), c.verdict) << c.op;
}

TEST(SimOptionsTest, AcceptsTheDocumentedFormsOnly) {
    const auto good = ParseOptions({"--seed", "7", "--now", "2026-06-01 12:00:00", "--json", "--autopilot", "--flights", "3"});
    ASSERT_TRUE(good.options.has_value()) << good.error;
    EXPECT_EQ(good.options->seed, 7u);
    EXPECT_EQ(good.options->flights, 3);
    EXPECT_TRUE(good.options->json);
    // Exactly one of --script and --autopilot has to be given, and --flights goes with the
    // autopilot only. The numbers catch careless conversions: 4294967297 is 2^32 + 1 and would
    // wrap to 1 in 32 bits, 18446744073709551616 is 2^64, and the C function strtoull would take
    // both "-1" and " 1". Control characters in the player text are refused, whether in the ID or
    // in the name.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--script", "a.vsim", "--autopilot"},
        {"--script", "a.vsim", "--flights", "2"},
        {"--autopilot", "--flights", "0"},
        {"--seed", "x", "--autopilot"},
        {"--script"},
        {"--colour", "--autopilot"},
        {"--autopilot", "--flights", "4294967297"},
        {"--autopilot", "--flights", "2147483648"},
        {"--autopilot", "--flights", "-2"},
        {"--autopilot", "--flights", "+2"},
        {"--seed", "18446744073709551616", "--autopilot"},
        {"--seed", "-1", "--autopilot"},
        {"--seed", " 1", "--autopilot"},
        {"--seed", "", "--autopilot"},
        {"--data", "", "--autopilot"},
        {"--script", ""},
        {"--player", "--autopilot"},  // taken as the ID: then neither --script nor --autopilot
        {"--autopilot", "--player"},
        {"--autopilot", "--player", "g1:Ann\nLee"},
        {"--autopilot", "--player", "g1\x1b[2J"},
    };
    // A refusal has to be complete: no options, no request for help, and a message.
    for (const auto& arguments : bad) {
        const auto parsed = ParseOptions(arguments);
        EXPECT_FALSE(parsed.options.has_value() || parsed.help);
        EXPECT_FALSE(parsed.error.empty());
    }
    // The largest values that fit, 2^64 - 1 for the seed and 2^31 - 1 for the flights, are one
    // below refused entries of the table above.
    const auto widest =
        ParseOptions({"--seed", "18446744073709551615", "--autopilot", "--flights", "2147483647"});
    ASSERT_TRUE(widest.options.has_value()) << widest.error;
    EXPECT_EQ(widest.options->seed, 18446744073709551615u);
    EXPECT_EQ(widest.options->flights, 2147483647);
    EXPECT_TRUE(ParseOptions({"--help"}).help);
    EXPECT_TRUE(ParseOptions({"--autopilot", "--help", "--flights", "0"}).help) << "help wins over the rest";
}

// Without a colon the name falls back to "Player"; with a colon, what follows is the name even
// when it is empty. Later colons belong to the name. An empty ID is accepted and still sets the
// player, which differs from leaving the option out.
TEST(SimOptionsTest, ThePlayerIsAnIdWithAnOptionalNameAfterTheFirstColon) {
    struct Case {
        const char* given;
        std::string id;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"g1:Ann Lee", "g1", "Ann Lee"},
        {"g1", "g1", "Player"},
        {"g1:", "g1", ""},
        {"g1:Ann:Lee", "g1", "Ann:Lee"},
        {"", "", "Player"},  // nobody has an account
        {":Ann", "", "Ann"},
        {"g1:Zoë", "g1", "Zoë"},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseOptions({"--player", c.given, "--autopilot"});
        ASSERT_TRUE(parsed.options.has_value()) << c.given << ": " << parsed.error;
        ASSERT_TRUE(parsed.options->player.has_value()) << c.given;
        EXPECT_EQ(parsed.options->player->id, c.id) << c.given;
        EXPECT_EQ(parsed.options->player->name, c.name) << c.given;
    }
    EXPECT_FALSE(ParseOptions({"--autopilot"}).options->player.has_value());
}

// The first two numbers may be 0, as the second is here, but the last two have to be above 0.
// Signs, fractions, blanks, empty parts and a trailing comma are all refused, and the message has
// to name the option so that the user can find it.
TEST(SimOptionsTest, TheSafeAreaIsFourWholePixelCountsWithAWidthAndAHeight) {
    const auto parsed = ParseOptions({"--safe-area", "88,0,2224,1080", "--autopilot"});
    ASSERT_TRUE(parsed.options.has_value()) << parsed.error;
    EXPECT_EQ(parsed.options->safeArea, (SafeAreaOption{88, 0, 2224, 1080}));
    EXPECT_FALSE(ParseOptions({"--autopilot"}).options->safeArea.has_value());
    for (const char* bad : {"", "88,0,2224", "88,0,2224,1080,1", "88,0,0,1080", "88,0,2224,0",
                            "-88,0,2224,1080", "88.5,0,2224,1080", "88, 0,2224,1080", "88,,2224,1080",
                            "88,0,2224,1080,", "x,0,1,1"}) {
        const auto refused = ParseOptions({"--safe-area", bad, "--autopilot"});
        EXPECT_FALSE(refused.options.has_value()) << bad;
        EXPECT_NE(refused.error.find("--safe-area"), std::string::npos) << bad;
    }
}

}  // namespace
}  // namespace vortello::sim
