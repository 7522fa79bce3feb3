/*
 * Checks two text forms of settings: a whole file in JSON, and a single line that carries a
 * numbered set of changes. Both are written and read back for equality, and then the readers are
 * fed odd, damaged or shortened input. The file reader answers at two levels: a text that is no
 * settings file gives no result at all, while inside a good file an entry is read, kept as raw
 * text under its key, or dropped and counted. Reasons go into a list that the caller passes in, so
 * each parse here starts with a fresh one.
 */
#include "adapters/file_settings_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace vortello {
namespace {

// Pastes the entries in as they are, so they must be JSON and bring their own commas: "7" gives a
// values array that holds the number 7. A syntax error in them spoils the whole text, not just one
// entry.
std::string WithEntries(const std::string& entries) {
    return R"({"version": 1, "values": [)" + entries + "]}";
}

// One matching line is enough. An empty list gives false, so a test that expects no match must
// first make sure that the list has lines.
bool AnyContains(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& line : lines) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

TEST(FileSettingsTextTest, FormattedTextReadsBackExactly) {
    // Includes values that JSON has no direct form for: infinity is not a JSON number, and bytes
    // that are not UTF-8 cannot stand in a JSON string. The explicit length 3 keeps the zero byte
    // in "a\0b", which would otherwise end the string after "a".
    const SettingValues values = {
        {"min", INT_MIN},        {"max", INT_MAX},
        {"big", FLT_MAX},        {"tiny", FLT_TRUE_MIN},
        {"infinite", -INFINITY}, {"text", std::string("snow \u2603 \"quoted\"\n")},
        {"notUtf8", "\xff\x80"}, {std::string("key\xc0"), std::string("a\0b", 3)},
    };
    // Each key maps to the text of its whole entry. The texts are compared as strings below, so
    // they are written without spaces and with the member names in alphabetical order, the form in
    // which they must come back.
    const std::map<std::string, std::string> unreadable = {
        {"HighScore", R"({"int":"abc","key":"HighScore"})"},
        {"Future", R"({"key":"Future","long":[1,2]})"},
    };
    std::vector<std::string> problems;
    auto parsed = ParseSettingsText(FormatSettingsText(values, unreadable), problems);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->values, values);
    EXPECT_EQ(parsed->unreadable, unreadable);
    EXPECT_EQ(parsed->dropped, 0);
    // Both kept entries are reported again, as they are still unreadable.
    EXPECT_EQ(problems.size(), 2u);
}

TEST(FileSettingsTextTest, EachEntryIsReadKeptOrDroppedOnItsOwn) {
    // Read entries land in values without a problem. Kept ones have a usable key but no usable
    // value, and land in unreadable with one problem. Dropped ones have no usable key to be filed
    // under, so they are only counted and reported.
    enum class Outcome { Read, Kept, Dropped };
    struct Case {
        std::string entry;
        Outcome outcome;
        // Looked at for Read rows only, where an empty value means that NaN is expected. NaN needs
        // this special case because it never compares equal, not even to itself.
        std::optional<SettingValue> value = std::nullopt;
        // A part of the expected message, not the whole of it.
        std::string problem = "";
    };
    // The int rows sit on both sides of the range: 2147483647 is read and 2147483648 is kept.
    // 18446744073709551615 is 2^64 - 1, which a careless cast would turn into -1. For floats,
    // 1e-50 is too small and becomes 0, but -1e39 is beyond the float range and is kept rather
    // than turned into infinity. Spelling is strict: "nan" is read and "NaN" is not, and hex
    // digits must be lower case. Giving both key and keyBytes makes the key unreadable, even when
    // both mean "a".
    const Case cases[] = {
        {R"({"key": "a", "int": 2147483647})", Outcome::Read, INT_MAX},
        {R"({"key": "a", "int": -2147483648})", Outcome::Read, INT_MIN},
        {R"({"key": "a", "float": 3})", Outcome::Read, 3.0f},
        {R"({"key": "a", "float": "nan"})", Outcome::Read, std::nullopt},
        {R"({"key": "a", "float": 1e-50})", Outcome::Read, 0.0f},
        {R"({"key": "a", "bytes": ""})", Outcome::Read, std::string()},
        {R"({"keyBytes": "ff", "string": "x"})", Outcome::Read, std::string("x")},
        {R"({"key": "a", "int": 2147483648})", Outcome::Kept, {}, "int"},
        {R"({"key": "a", "int": -2147483649})", Outcome::Kept, {}, "int"},
        {R"({"key": "a", "int": 18446744073709551615})", Outcome::Kept, {}, "int"},
        {R"({"key": "a", "int": 99999999999999999999})", Outcome::Kept, {}, "int"},
        {R"({"key": "a", "int": 1e2})", Outcome::Kept, {}, "int"},
        {R"({"key": "a", "int": "inf"})", Outcome::Kept, {}, "int"},
        {R"({"key": "a", "int": null})", Outcome::Kept, {}, "int"},
        {R"({"key": "a", "float": -1e39})", Outcome::Kept, {}, "float"},
        {R"({"key": "a", "float": "NaN"})", Outcome::Kept, {}, "float"},
        {R"({"key": "a", "float": [1]})", Outcome::Kept, {}, "float"},
        {R"({"key": "a", "string": false})", Outcome::Kept, {}, "string"},
        {R"({"key": "a", "bytes": "FF"})", Outcome::Kept, {}, "bytes"},
        {R"({"key": "a", "": 1})", Outcome::Kept, {}, "unknown kind"},
        {R"({"key": "a"})", Outcome::Kept, {}, "no value"},
        {R"({"key": "a", "int": 1, "string": "1"})", Outcome::Kept, {}, "more than one value"},
        {R"(7)", Outcome::Dropped, {}, "no readable key"},
        {R"([{"key": "a", "int": 1}])", Outcome::Dropped, {}, "no readable key"},
        {R"({"int": 1})", Outcome::Dropped, {}, "no readable key"},
        {R"({"key": 5, "int": 1})", Outcome::Dropped, {}, "no readable key"},
        {R"({"keyBytes": "zz", "int": 1})", Outcome::Dropped, {}, "no readable key"},
        {R"({"key": "a", "keyBytes": "61", "int": 1})", Outcome::Dropped, {}, "no readable key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        std::vector<std::string> problems;
        // A good entry stands before the one under test, to show that a bad neighbour does not
        // cost the file its other values.
        auto parsed = ParseSettingsText(WithEntries(R"({"key": "other", "int": 1}, )" + c.entry), problems);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(std::get<int>(parsed->values.at("other")), 1);
        EXPECT_EQ(parsed->dropped, c.outcome == Outcome::Dropped ? 1 : 0);
        EXPECT_EQ(parsed->unreadable.size(), c.outcome == Outcome::Kept ? 1u : 0u);
        // The count includes "other", so a read entry makes two.
        EXPECT_EQ(parsed->values.size(), c.outcome == Outcome::Read ? 2u : 1u);
        if (c.outcome == Outcome::Read) {
            EXPECT_TRUE(problems.empty());
            // Picks whichever entry is not "other". The key cannot be looked up by a fixed name,
            // as one row uses the single byte 0xff instead of "a".
            const SettingValue& read = parsed->values.begin()->first == "other"
                                           ? std::next(parsed->values.begin())->second
                                           : parsed->values.begin()->second;
            if (c.value) {
                EXPECT_EQ(read, *c.value);
            } else {
                EXPECT_TRUE(std::isnan(std::get<float>(read)));
            }
        } else {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        }
    }
}

// The last entry wins even when it is the unreadable one: "a" leaves values and is kept as raw
// text instead of falling back to 1. Each replaced entry counts as dropped, one for "a" and one
// for "b", which makes 2.
TEST(FileSettingsTextTest, ALaterEntryForTheSameKeyWins) {
    std::vector<std::string> problems;
    auto parsed = ParseSettingsText(
        WithEntries(R"({"key": "a", "int": 1}, {"key": "a", "int": "x"}, {"key": "b", "int": 2},)"
                    R"( {"key": "b", "int": 3})"),
        problems);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->dropped, 2);
    EXPECT_EQ(parsed->unreadable.count("a"), 1u);
    EXPECT_EQ(parsed->values.count("a"), 0u);
    EXPECT_EQ(std::get<int>(parsed->values.at("b")), 3);
    EXPECT_TRUE(AnyContains(problems, "\"a\" appears more than once"));
    EXPECT_TRUE(AnyContains(problems, "\"b\" appears more than once"));
}

// All three entries are unreadable, each for another reason: a string where an int belongs, bytes
// that are not hex, and two values at once. Each message could quote the bad value, and none may.
TEST(FileSettingsTextTest, ProblemsNameKeysButNeverValues) {
    std::vector<std::string> problems;
    auto parsed = ParseSettingsText(
        WithEntries(R"({"key": "token", "int": "s3cr3t"}, {"key": "pin", "bytes": "s3cr3t"},)"
                    R"( {"key": "pin", "string": "s3cr3t", "int": 4})"),
        problems);
    ASSERT_TRUE(parsed.has_value());
    // Without this, an empty list would satisfy the last check without proving anything.
    ASSERT_FALSE(problems.empty());
    EXPECT_TRUE(AnyContains(problems, "\"token\""));
    EXPECT_TRUE(AnyContains(problems, "\"pin\""));
    EXPECT_FALSE(AnyContains(problems, "s3cr3t"));
}

TEST(FileSettingsTextTest, TextThatIsNoSettingsFileGivesTheReason) {
    struct Case {
        std::string text;
        std::string reason;
    };
    // Some rows look almost right. Version 1.0 is not an integer, and 18446744073709551617 is 2^64
    // + 1, which would wrap round to 1 in 64 bits. The 40 brackets sit inside a single entry, yet
    // they refuse the whole file instead of making that entry unreadable.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"version\": 1, \"values\": [{\"key\": \"\xc0\", \"int\": 1}]}", "not valid JSON"},
        {std::string(100000, '[') + std::string(100000, ']'), "nested too deeply"},
        {WithEntries(R"({"key": "a", "int": )" + std::string(40, '[') + std::string(40, ']') + "}"),
         "nested too deeply"},
        {"[]", "not a JSON object"},
        {R"({"version": 1.0, "values": []})", "missing or unsupported version"},
        {R"({"version": 18446744073709551617, "values": []})", "missing or unsupported version"},
        {R"({"version": 1, "values": {}})", "missing values"},
    };
    for (const auto& c : cases) {
        // Shortened because one of the texts is 200000 characters long and would flood the failure
        // output.
        SCOPED_TRACE(c.text.substr(0, 60));
        std::vector<std::string> problems;
        EXPECT_FALSE(ParseSettingsText(c.text, problems).has_value());
        // Exact equality: the reason is the full message, and it is the only one.
        EXPECT_EQ(problems, std::vector<std::string>{c.reason});
    }
}

// A shortened text may or may not still parse, so both results are accepted. What must hold is
// that the reader returns for each length, and that a refusal comes with exactly one reason.
TEST(FileSettingsTextTest, EveryCutOfAFileIsReadOrRefusedSafely) {
    const std::string text =
        FormatSettingsText({{"gems", 300}, {"volume", 0.5f}, {"name", std::string("\xff")}},
                           {{"x", R"({"key":"x","int":"y"})"}});
    for (std::size_t size = 0; size < text.size(); ++size) {
        std::vector<std::string> problems;
        // The view is not zero-terminated at the cut, so the reader has to go by its length.
        auto parsed = ParseSettingsText(std::string_view(text).substr(0, size), problems);
        if (!parsed) {
            EXPECT_EQ(problems.size(), 1u) << size;
        }
    }
}

TEST(FileSettingsTextTest, AChangeLineReadsBackExactlyAndNoCutOrFlippedByteOfItPasses) {
    // The length 17 covers a zero byte inside the text: 6 for "Save: ", 2 for the raw bytes, 6 for
    // " snow " and 3 for the snowman in UTF-8. "Gone" carries no value, and that must come back as
    // no value, not as an empty one.
    const ChangeLine written{42,
                             {{"HighScore", SettingValue(12.5f)},
                              {"LogNumber", SettingValue(7)},
                              {"LogNumber_6", SettingValue(std::string("Save: \xff\x00 snow \u2603", 17))},
                              {std::string("\xc0", 1), SettingValue(1)},
                              {"Gone", std::nullopt}}};
    const std::string text = FormatChangeLine(written);
    ASSERT_EQ(text.back(), '\n');
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    // The reader takes the line without its newline.
    const std::string line = text.substr(0, text.size() - 1);
    auto read = ParseChangeLine(line);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->generation, 42u);
    EXPECT_EQ(read->changes, written.changes);

    // Starts at 0, so the empty line is refused too.
    for (std::size_t cut = 0; cut < line.size(); ++cut) {
        EXPECT_FALSE(ParseChangeLine(line.substr(0, cut)).has_value()) << "cut at " << cut;
    }
    for (std::size_t at = 0; at < line.size(); ++at) {
        std::string flipped = line;
        // Flipping this bit often leaves a believable character: '2' becomes '6' and 'a' becomes
        // 'e'. A check of the syntax alone would let such a line through with a wrong number or
        // name, so the reader has to notice the changed content itself.
        flipped[at] ^= 0x04;
        EXPECT_FALSE(ParseChangeLine(flipped).has_value()) << "flipped at " << at;
    }
}

}  // namespace
}  // namespace vortello
