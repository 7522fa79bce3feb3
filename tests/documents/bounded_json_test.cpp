/*
 * Checks that JSON text and parsed values nested too deep, or holding numbers too large, are
 * turned down with a short reason. Nested builds the deep inputs, and the tests pass them through
 * ReadBoundedJson, NestsWithin, FieldsFromJson and ParseSeed. Text goes to the bounded reader or
 * the seed parser as it is, while values for the other two are first parsed directly, so that
 * something deeper than the limit exists to be judged. The tests share no state.
 */
#include "documents/bounded_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/document_json.h"

namespace vortello {
namespace {

// Nested(2, "1") gives "[[1]]". The cast to size_t means levels must not be negative, or the
// length asked for would be enormous.
std::string Nested(int levels, const std::string& inside = "") {
    return std::string(static_cast<std::size_t>(levels), '[') + inside + std::string(static_cast<std::size_t>(levels), ']');
}

TEST(BoundedJsonTest, ReadsWhatNestsWithinTheLimitAndSaysWhyOtherwise) {
    struct Case {
        std::string text;
        bool read;
        bool malformed;
        std::string problem;  // a part of it
    };
    // A number inside the innermost array adds no level, so exactly kMaxJsonNesting arrays still
    // read and one more does not. Text that is sound JSON but over a limit is not malformed; that
    // flag is for broken syntax. {"n": 5 has seven characters, so its error lies at column 8, just
    // past the end.
    const std::vector<Case> cases = {
        {Nested(kMaxJsonNesting, "1"), true, false, ""},
        {R"({"a": {"$time": "2026-01-02 03:04:05"}})", true, false, ""},
        {Nested(kMaxJsonNesting + 1), false, false, "nested deeper than 64 levels"},
        {"{\"a\": " + Nested(1'000'000) + "}", false, false, "nested deeper than 64 levels"},
        {R"({"n": 1e400})", false, false, "the number 1e400 is beyond the range of numbers"},
        {R"([-1e999])", false, false, "the number -1e999 is beyond the range of numbers"},
        {"[1" + std::string(400, '0') + "]", false, false, "the number 10000000000000000000000000000000... is"},
        {R"({"n": 1e308})", true, false, ""},
        {R"({"n": 5)", false, true, "parse error at line 1, column 8"},
        {"{\"n\":\n}", false, true, "at line 2, column 1"},
    };
    for (const Case& c : cases) {
        const BoundedJson read = ReadBoundedJson(c.text);
        // Some cases are over a million characters long, so a failure message shows just the first
        // 60.
        const std::string shown = c.text.substr(0, 60);
        EXPECT_EQ(read.json.has_value(), c.read) << shown << ": " << read.problem;
        EXPECT_EQ(read.malformed, c.malformed) << shown;
        EXPECT_NE(read.problem.find(c.problem), std::string::npos) << shown << ": " << read.problem;
        // The reason must stay short even for a huge input, which is why the 401-digit number is
        // expected cut off with dots.
        EXPECT_LT(read.problem.size(), 200u) << shown;
    }
}

TEST(BoundedJsonTest, NestingIsMeasuredWithoutWalkingTheWholeDepth) {
    const DocumentJson deep = DocumentJson::parse(Nested(1'000'000));
    EXPECT_FALSE(NestsWithin(deep, kMaxJsonNesting));
    // Three nested arrays need three levels: a limit of 3 holds them and a limit of 2 does not. A
    // bare number needs none, so it fits even a limit of 0.
    EXPECT_TRUE(NestsWithin(DocumentJson::parse(Nested(3)), 3));
    EXPECT_FALSE(NestsWithin(DocumentJson::parse(Nested(3)), 2));
    EXPECT_TRUE(NestsWithin(DocumentJson(5), 0));
}

// A stored document may come from any program; its problem line names a deep value without printing it.
TEST(BoundedJsonTest, AValueTooDeepToPrintIsNamedInItsProblem) {
    const DocumentJson stored = DocumentJson::parse("{\"ok\": 1, \"deep\": " + Nested(1'000'000) + "}");
    std::vector<std::string> problems;
    const DocumentFields fields = FieldsFromJson(stored, problems);
    EXPECT_EQ(fields, (DocumentFields{{"ok", std::int32_t{1}}}));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "field \"deep\" holds a value nested deeper than 64 levels, which is no document value");
}

TEST(BoundedJsonTest, ASeedFileTooDeepOrWithANumberTooLargeIsRefusedWithTheReason) {
    for (const auto& [text, reason] :
         std::vector<std::pair<std::string, std::string>>{
             {"{\"c\": {\"d\": {\"x\": " + Nested(200'000) + "}}}", "nested deeper than 64 levels"},
             {R"({"c": {"d": {"x": 1e400}}})", "the number 1e400 is beyond the range of numbers"}}) {
        std::string problem;
        EXPECT_FALSE(ParseSeed(text, problem));
        EXPECT_NE(problem.find(reason), std::string::npos) << problem;
    }
}

}  // namespace
}  // namespace vortello
