/*
 * Checks how document fields become stored JSON text and come back, and how stored and read values
 * are ordered. Timestamps, number limits and refusals are tested first, since the round trips
 * build on them. FieldsToJsonText writes; its output is read back both by the general path,
 * DocumentJson::parse followed by FieldsFromJson, and by the stricter ReadPlainFields. The last
 * test ties the two comparisons together: CompareValues on fields must agree with CompareStored on
 * the same values turned into JSON.
 */
#include "documents/document_json.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vortello {
namespace {

using namespace std::chrono;
using namespace std::string_literals;

// Builds a local time from its parts by plain addition, so an hour of 24 would roll over into the
// next day instead of failing. Left out parts are zero: At(2028, 2, 29, 12) is noon on a leap day.
Timestamp At(int y, unsigned m, unsigned d, int h = 0, int min = 0, int s = 0, int ms = 0) {
    return local_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min) + seconds(s) + milliseconds(ms);
}

TEST(DocumentJsonTest, TimestampsRoundTripToTheMillisecondInAFixedWidthForm) {
    // The first and last years that fit four digits are here, along with a leap day. Year 1 has to
    // be padded to 0001 to keep the width of 23: ten for the date, one space, twelve for the time
    // with milliseconds.
    for (Timestamp time : {At(2026, 12, 23, 18, 5, 9, 7), At(1, 1, 1), At(9999, 12, 31, 23, 59, 59, 999),
                           At(2028, 2, 29, 12)}) {
        const std::string text = FormatTimestamp(time);
        EXPECT_EQ(text.size(), 23u) << text;
        EXPECT_EQ(ParseTimestamp(text), time) << text;
    }
    EXPECT_EQ(FormatTimestamp(At(2026, 1, 2, 3, 4, 5, 6)), "2026-01-02 03:04:05.006");
    // Milliseconds may be missing when reading and then count as zero, though the writer puts them
    // in.
    EXPECT_EQ(ParseTimestamp("2026-12-23 18:00:00"), At(2026, 12, 23, 18));
    // Text order is time order.
    EXPECT_LT(FormatTimestamp(At(999, 12, 31)), FormatTimestamp(At(2026, 1, 1)));
}

TEST(DocumentJsonTest, OnlyRealTimesOfTheExactFormParse) {
    // The first five have the right shape but name no accepted time: 2026 has no 29 February, and
    // year 0 is below the first year. The others break the form itself, such as a single digit for
    // the milliseconds, or a plus sign that keeps the length right but is no digit.
    for (const char* text :
         {"2026-02-29 00:00:00", "2026-12-23 24:00:00", "2026-12-23 10:60:00", "2026-13-01 00:00:00",
          "0000-01-01 00:00:00", "2026-12-23T10:00:00", "2026-12-23 10:00:00.5", "23.12.2026 10:00:00",
          "2026-12-23", "+026-12-23 10:00:00", "2026-12-23 10:00:0x", ""}) {
        EXPECT_FALSE(ParseTimestamp(text)) << text;
    }
}

TEST(DocumentJsonTest, StoredNumbersSaturateTo32BitsAndFractionsAreCut) {
    EXPECT_EQ(SaturatedInt32(std::int64_t{5'000'000'000}), INT32_MAX);
    EXPECT_EQ(SaturatedInt32(std::int64_t{-5'000'000'000}), INT32_MIN);
    // Taken as a signed 64-bit number this value would be -1, so unsigned input must be compared
    // as unsigned.
    EXPECT_EQ(SaturatedInt32(std::numeric_limits<std::uint64_t>::max()), INT32_MAX);
    // The fraction is cut toward zero, so 2147483647.9 lands exactly on the largest value and -2.9
    // becomes -2, not -3.
    EXPECT_EQ(SaturatedInt32(2147483647.9), INT32_MAX);
    EXPECT_EQ(SaturatedInt32(-2147483648.9), INT32_MIN);
    EXPECT_EQ(SaturatedInt32(-2.9), -2);
    // Converting an infinity, a NaN or an out-of-range double straight to int is undefined in C++,
    // so these must be caught before the cast. NaN has no nearest limit and becomes 0.
    EXPECT_EQ(SaturatedInt32(std::numeric_limits<double>::infinity()), INT32_MAX);
    EXPECT_EQ(SaturatedInt32(-std::numeric_limits<double>::infinity()), INT32_MIN);
    EXPECT_EQ(SaturatedInt32(std::nan("")), 0);
}

TEST(DocumentJsonTest, FieldsGoToJsonAndBackWithTheirTypes) {
    // The s suffix keeps the zero byte inside the text; a plain C string would end after the "a".
    // The round trip so also shows that text is carried by its length.
    const DocumentFields fields{{"text", "a\0\"b"s},
                                {"number", std::int32_t{-7}},
                                {"flag", false},
                                {"when", At(2026, 12, 23, 1, 2, 3, 4)}};
    std::string problem;
    std::optional<std::string> text = FieldsToJsonText(fields, problem);
    ASSERT_TRUE(text) << problem;
    std::vector<std::string> problems;
    EXPECT_EQ(FieldsFromJson(DocumentJson::parse(*text), problems), fields);
    EXPECT_TRUE(problems.empty());
}

TEST(DocumentJsonTest, WhatCannotBeStoredIsRefusedWithTheReason) {
    std::string problem;
    // Year 10000 needs five digits and would break the fixed width, so the writer refuses it and
    // names the field.
    EXPECT_FALSE(FieldsToJsonText({{"date", At(10000, 1, 1)}}, problem));
    EXPECT_NE(problem.find("\"date\""), std::string::npos) << problem;
    // The byte 0xff occurs nowhere in UTF-8, so a field name holding it cannot become JSON text.
    EXPECT_FALSE(FieldsToJsonText({{"\xff", "x"s}}, problem));
    EXPECT_NE(problem.find("UTF-8"), std::string::npos) << problem;
}

TEST(DocumentJsonTest, ValuesOfNoDocumentTypeAreLeftOutWithAProblemEach) {
    std::vector<std::string> problems;
    // An object counts as a time when it holds $time with text that parses, so both {"a": 1} and
    // the time "x" fail. One bad value does not spoil the document: ok is kept, and the four
    // others give one problem each.
    const DocumentFields fields = FieldsFromJson(
        DocumentJson::parse(
            R"({"ok": 1, "none": null, "list": [1], "object": {"a": 1}, "badTime": {"$time": "x"}})"),
        problems);
    EXPECT_EQ(fields, (DocumentFields{{"ok", std::int32_t{1}}}));
    EXPECT_EQ(problems.size(), 4u);
}

TEST(DocumentJsonTest, StoredValuesOrderByKindThenValue) {
    // Kinds go flags, numbers, times, text. Whole and real numbers are ordered together by value,
    // so -1.5 falls between -5'000'000'000 and 3. Text goes by unsigned bytes: "A" is 0x41, "a" is
    // 0x61 and the last one starts with 0xc3, which as a signed char would come first.
    const std::vector<DocumentJson> ascending{false,
                                              true,
                                              -5'000'000'000,
                                              -1.5,
                                              3,
                                              5'000'000'000,
                                              {{"$time", "2026-01-01 00:00:00.000"}},
                                              {{"$time", "2026-12-01 00:00:00.000"}},
                                              "",
                                              "A",
                                              "a",
                                              "\xc3\xa9"};
    // A null pointer stands for a missing value and sorts before false, the lowest value there is.
    EXPECT_LT(CompareStored(nullptr, &ascending.front()), 0);
    for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
        EXPECT_LT(CompareStored(&ascending[i], &ascending[i + 1]), 0)
            << ascending[i] << " < " << ascending[i + 1];
        EXPECT_GT(CompareStored(&ascending[i + 1], &ascending[i]), 0);
        EXPECT_TRUE(StoredEquals(&ascending[i], ascending[i]));
    }
    // Equality follows the same kinds: 0 and false differ, while 3.0 and 3 are the same number. A
    // missing value does not equal 0.
    const DocumentJson zero = 0, falseValue = false, threeReal = 3.0, three = 3;
    EXPECT_FALSE(StoredEquals(&zero, falseValue));
    EXPECT_TRUE(StoredEquals(&threeReal, three));
    EXPECT_FALSE(StoredEquals(nullptr, zero));
}

TEST(DocumentJsonTest, TheQuickReaderReadsWhatTheWriterWritesAndLeavesTheRestToTheLibrary) {
    // These are the awkward values the writer can produce: escaped characters, a zero byte, an
    // empty name, and INT32_MIN, whose digits without the sign, 2147483648, do not fit in 32 bits.
    const DocumentFields written{{"text", "a\0\"b\\/\n\x01"s},
                                 {"number", std::int32_t{INT32_MIN}},
                                 {"yes", true},
                                 {"no", false},
                                 {"when", At(2026, 12, 23, 1, 2, 3, 4)},
                                 {"", ""s}};
    std::string problem;
    EXPECT_EQ(ReadPlainFields(*FieldsToJsonText(written, problem)), written);
    EXPECT_EQ(ReadPlainFields(" { \"a\" : 1 , \"b\":\"x\" } "),
              (DocumentFields{{"a", std::int32_t{1}}, {"b", "x"s}}));
    // An empty object is a successful read with no fields, unlike the empty optional that tells
    // the caller this reader did not take the text.
    EXPECT_EQ(ReadPlainFields("{}"), DocumentFields{});
    // Being refused does not mean being broken: 1.5, 1e3 and -0 are sound JSON, just not in the
    // plain form this reader takes. A time without milliseconds is refused too, although
    // ParseTimestamp accepts it.
    for (const char* other :
         {R"({"a": 5000000000})", R"({"a": 1.5})", R"({"a": 1e3})", R"({"a": -0})", R"({"a": 01})",
          R"({"a": null})", R"({"a": [1]})", R"({"a": {"b": 1}})", R"({"a": 1, "a": 2})",
          R"({"a": "\u00e9"})", "{\"a\": \"\xc3\xa9\"}", R"({"a": {"$time": "2026-12-23 10:00:00"}})",
          R"({"a": {"$time": "2026-12-23 10:00:00.000", "b": 1}})", R"({"a": 1} x)", R"({"a": 1)",
          R"({"a": "\q"})", R"([1])", ""}) {
        EXPECT_FALSE(ReadPlainFields(other)) << other;
    }
}

TEST(DocumentJsonTest, TheQuickReaderKeepsOnlyTheFieldsAskedForAndStillChecksTheOthers) {
    const std::string stored = R"({"android":"g1","date":{"$time":"2026-12-23 10:00:00.000"},"save":"S","user":"Ann"})";
    // The names may be asked for in any order. A name the document lacks is no failure and simply
    // adds nothing to the result.
    EXPECT_EQ(ReadPlainFields(stored, {"user", "android"}), (DocumentFields{{"android", "g1"s}, {"user", "Ann"s}}));
    EXPECT_EQ(ReadPlainFields(stored, {"nothing"}), DocumentFields{});
    // A field left out must still be one the writer makes; a name kept twice is damage.
    EXPECT_FALSE(ReadPlainFields(R"({"save": 1.5, "user": "Ann"})", {"user"}));
    EXPECT_FALSE(ReadPlainFields(R"({"user": "Ann", "user": "Bea"})", {"user"}));
}

TEST(DocumentJsonTest, FieldValuesOrderAsTheStoredValuesTheyWereReadFrom) {
    const std::vector<DocumentValue> ascending{
        false, true, std::int32_t{-3}, std::int32_t{7}, At(2026, 1, 1), At(2026, 1, 1, 0, 0, 0, 1), ""s,
        "A"s,  "a"s};
    EXPECT_LT(CompareValues(nullptr, &ascending.front()), 0);
    for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
        // The same neighbours are compared in both forms, because sorting by fields and sorting by
        // stored JSON must give one order. The two times lie a single millisecond apart, so that
        // precision counts as well.
        const DocumentJson left = ValueToJson(ascending[i]), right = ValueToJson(ascending[i + 1]);
        EXPECT_LT(CompareValues(&ascending[i], &ascending[i + 1]), 0) << i;
        EXPECT_LT(CompareStored(&left, &right), 0) << i;
        EXPECT_EQ(CompareValues(&ascending[i], &ascending[i]), 0) << i;
    }
}

}  // namespace
}  // namespace vortello
