/*
 * Tests the parser that turns one delimited text record into a GameVariablesRecord, and the league
 * price table built from it. "{?}" separates the main parts, and the fields in the last part are
 * known by position alone. The tests start from one full valid record and change or cut single
 * fields. A record is accepted with its values or refused whole with a kind and a reason, and
 * BuildLeaguePrices then works on an accepted record.
 */
#include "documents/game_variables_record.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "support/game_variables_text.h"

namespace vortello {
namespace {

using namespace std::chrono;
using R = GameVariablesRecord;
using Kind = GameVariablesRefusal::Kind;

std::vector<std::string> FullFields() { return testing::GameVariablesFields(); }

// Returns a changed copy, so calls can be nested to replace several fields of one record.
std::vector<std::string> With(std::vector<std::string> fields, std::size_t field, std::string value) {
    return testing::WithField(std::move(fields), field, std::move(value));
}

std::string Join(const std::vector<std::string>& fields) { return testing::JoinFields(fields); }

std::string Record(const std::vector<std::string>& fields) { return testing::GameVariablesRecordText(fields); }

// Keeps positions 0 to count - 1. Counts up to 19 shorten the full record; a larger one would pad
// it with empty fields.
std::vector<std::string> FirstFields(std::size_t count) {
    std::vector<std::string> fields = FullFields();
    fields.resize(count);
    return fields;
}

// EXPECT_TRUE does not stop the test, so a refused record yields a default R here instead of
// reading an empty optional.
R Parsed(const std::string& record) {
    GameVariablesParse parsed = ParseGameVariablesRecord(record);
    EXPECT_TRUE(parsed.Ok()) << parsed.refusal.Reason();
    return parsed.Ok() ? *parsed.record : R{};
}

TEST(GameVariablesRecordTest, AFullRecordFillsEveryValueFromItsPosition) {
    const R r = Parsed(Record(FullFields()));
    // The sample's integers differ from one position to the next, 11, 12, 13 and so on, so two
    // swapped fields would show up.
    EXPECT_EQ(r.fieldCount, 19u);
    EXPECT_EQ(r.sezonName, (std::vector<std::string>{"World", "Winter Cup", "Spring Cup"}));
    EXPECT_EQ(r.startDates, (std::vector<year_month_day>{2020y / 1 / 1, 2026y / 12 / 1, 2027y / 3 / 1}));
    EXPECT_EQ(r.endDates, (std::vector<year_month_day>{2099y / 12 / 31, 2027y / 2 / 28, 2027y / 5 / 31}));
    EXPECT_EQ(r.shopItemsSezon, 3);
    EXPECT_EQ(r.showTitleMessage, 1);
    EXPECT_EQ(r.currency, (std::vector<std::string>{"PLN", "PLN", "€"}));
    EXPECT_EQ(r.currencyTemp, "300,200,100,250.5,150,50");
    // Counts the comma-separated entries of the raw text, which also sets the number of conversion
    // rows.
    EXPECT_EQ(r.currencyTempEntries, 6u);
    const std::vector<std::array<float, 3>> conversion = {{300, 200, 100}, {250.5f, 150, 50}, {0, 0, 0},
                                                          {0, 0, 0},       {0, 0, 0},         {0, 0, 0}};
    // Six entries give six rows but fill only two of them, three values a row; the remaining four
    // stay zero.
    EXPECT_EQ(r.currencyConversion, conversion);
    EXPECT_EQ(r.googleAdsEnabled, 11);
    EXPECT_EQ(r.unityAdsEnabled, 12);
    EXPECT_EQ(r.gameWebsite, "https://game.example/");
    EXPECT_EQ(r.shopWebsite, "https://shop.example/");
    EXPECT_EQ(r.fanPageWebsite, "https://fans.example/");
    EXPECT_EQ(r.showShopWebsite, 13);
    EXPECT_EQ(r.showFunPageWebsite, 14);
    // Positions 14 and 15 are still parsed and must hold integers, as the refusal cases show.
    EXPECT_EQ(r.notUsed14, -15);
    EXPECT_EQ(r.notUsed15, 16);
    EXPECT_EQ(r.bonusCode, "CODE8");
    EXPECT_EQ(r.seasonPrices, FullFields()[17]);
    const std::vector<std::vector<int>> prizes = {
        {-1000, -750, -500, 10000, 9000, 8000, 6000, 4000, 2000, 1000}, {-1500, -1000}, {}};
    // Commas separate the leagues and blanks the prizes within one; the third league's entry is
    // empty and keeps its place as an empty list.
    EXPECT_EQ(r.leaguePrizes, prizes);
    EXPECT_EQ(r.showGiftCode, 19);
}

// What the formats allow, and how the record's length decides what is read.
TEST(GameVariablesRecordTest, AcceptedFormsAndOptionalTail) {
    struct Case {
        std::string name;
        std::string record;
        std::function<void(const R&)> check;
    };
    // Cases that test a field replace just what they need in the full record, so a failure points
    // at that field.
    const std::vector<Case> cases = {
        {"exactly 17 fields leave the league prizes and the gift code unread", Record(FirstFields(17)),
         [](const R& r) {
             EXPECT_FALSE(r.Has(R::SEASON_PRICES));
             // Positions 0 to 16 are present, so 17 was never sent. The empty optional keeps that
             // apart from a field sent empty, which gives "".
             EXPECT_FALSE(r.seasonPrices.has_value());
             EXPECT_TRUE(r.leaguePrizes.empty());
             EXPECT_FALSE(r.showGiftCode.has_value());
             EXPECT_EQ(r.bonusCode, "CODE8");
         }},
        {"18 fields read the league prizes but no gift code", Record(FirstFields(18)),
         [](const R& r) {
             EXPECT_EQ(r.leaguePrizes.size(), 3u);
             EXPECT_FALSE(r.showGiftCode.has_value());
         }},
        {"five parts are enough", "doc{?}a{?}{?}{?}" + Join(FullFields()),
         [](const R& r) { EXPECT_EQ(r.shopItemsSezon, 3); }},
        {"leading zeros in days, months and integers",
         Record(With(With(FullFields(), 1, "01.01.2020,01.12.2026,1.03.2027"), 3, "-0003")),
         [](const R& r) {
             // Days and months take one or two digits, so 1.03.2027 and 1.3.2027 are the same day.
             EXPECT_EQ(r.startDates[2], 2027y / 3 / 1);
             EXPECT_EQ(r.shopItemsSezon, -3);
         }},
        {"leap day", Record(With(FullFields(), 2, "29.2.2028,28.2.2027,31.5.2027")),
         [](const R& r) { EXPECT_EQ(r.endDates[0], 2028y / 2 / 29); }},
        {"no seasons at all", Record(With(With(With(FullFields(), 0, ""), 1, ""), 2, "")),
         [](const R& r) {
             // Names, start days and end days are emptied together, because lists of unequal
             // length can be refused as a mismatch.
             EXPECT_TRUE(r.sezonName.empty());
             EXPECT_TRUE(r.startDates.empty());
         }},
        {"names without dates", Record(With(With(FullFields(), 1, ""), 2, "")),
         [](const R& r) { EXPECT_EQ(r.sezonName.size(), 3u); }},
        {"one currency and one prize give no tables, and the prize is not read",
         Record(With(With(FullFields(), 5, "p"), 6, "not a number")),
         [](const R& r) {
             // No table is built for a single entry, so "not a number" is never read as a decimal
             // and causes no refusal. It is still counted as one entry.
             EXPECT_TRUE(r.currency.empty());
             EXPECT_TRUE(r.currencyConversion.empty());
             EXPECT_EQ(r.currencyTempEntries, 1u);
         }},
        {"only a lone p is PLN", Record(With(FullFields(), 5, "p,P,pln,,e")),
         [](const R& r) {
             // Only the exact lower-case "p" becomes PLN; "P", "pln", an empty entry and "e" fall
             // to the euro sign, so an unknown code is not refused.
             EXPECT_EQ(r.currency, (std::vector<std::string>{"PLN", "€", "€", "€", "€"}));
         }},
        {"prizes fill three a row, one row per entry", Record(With(FullFields(), 6, "1.25,-2,.5,4")),
         [](const R& r) {
             // Entry i goes to row i / 3, column i % 3: the fourth, i = 3, lands in row 1, column
             // 0. Four entries give four rows, the last two zero.
             const std::vector<std::array<float, 3>> rows = {
                 {1.25f, -2, 0.5f}, {4, 0, 0}, {0, 0, 0}, {0, 0, 0}};
             EXPECT_EQ(r.currencyConversion, rows);
         }},
        {"int limits", Record(With(With(FullFields(), 7, "-2147483648"), 8, "2147483647")),
         [](const R& r) {
             // Both ends of the int range are accepted; the refusal cases try one step beyond
             // each.
             EXPECT_EQ(r.googleAdsEnabled, INT_MIN);
             EXPECT_EQ(r.unityAdsEnabled, INT_MAX);
         }},
        {"texts keep blanks and empty fields", Record(With(With(FullFields(), 9, ""), 16, " A B ")),
         [](const R& r) {
             // Text fields are neither trimmed nor required, unlike integer fields, which refuse
             // blanks and emptiness.
             EXPECT_EQ(r.gameWebsite, "");
             EXPECT_EQ(r.bonusCode, " A B ");
         }},
        {"an empty prize field lists no prizes", Record(With(FullFields(), 17, "")),
         [](const R& r) {
             EXPECT_EQ(r.seasonPrices, "");
             EXPECT_TRUE(r.leaguePrizes.empty());
         }},
        {"20 fields are the most; the last is not read", Record([] {
             auto fields = FullFields();
             fields.push_back("anything");
             return fields;
         }()),
         [](const R& r) {
             // The twentieth field is counted but has no value in the record; a twenty-first is
             // refused.
             EXPECT_EQ(r.fieldCount, 20u);
             EXPECT_EQ(r.showGiftCode, 19);
         }},
        {"shop season 999", Record(With(FullFields(), 3, "999")),
         [](const R& r) { EXPECT_EQ(r.shopItemsSezon, 999); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(Parsed(c.record));
    }
}

TEST(GameVariablesRecordTest, MalformedRecordsAreRefusedWholeNamingThePosition) {
    struct Case {
        std::string record;
        Kind kind;
        std::string reason;
    };
    // The integer form is an optional minus and digits filling the whole field. So -0003 passes,
    // while "+1", " 1", "1.0", "-" and an empty field do not.
    const std::string notInt = " is not a whole number within int range";
    // Days and months have one or two digits and the year exactly four, and the day must exist:
    // 29.2.2028 passes, 29.2.2027 and 31.4.2027 do not. Year 0000 is refused as well.
    const std::string notDate = " is not a calendar day written d.M.yyyy";
    // Digits may start with the point, as in ".5", but exponents, "inf", "nan", blanks and empty
    // entries are refused. So is a 1 followed by 40 zeros, which is beyond the largest float,
    // about 3.4e38.
    const std::string notDecimal = " is not a decimal number with \".\" as decimal point";
    // Replaces one position of the full record, leaving that field, or its mismatch with another,
    // as the only cause of refusal.
    const auto field = [](std::size_t position, std::string value) {
        return Record(With(FullFields(), position, value));
    };
    // One field past the most a record may have, and two.
    std::vector<std::string> twentyOne = FullFields();
    // The full record has 19 fields, so two more make 21, the first count over the limit of 20.
    twentyOne.insert(twentyOne.end(), {"20", "21"});
    std::vector<std::string> twentyTwo = twentyOne;
    twentyTwo.push_back("22");
    // Entries in the reasons count from 0. The trailing comma after three start days opens an
    // empty entry 3, which is no date. In field 17 the entry is the league, not the prize: "1,2
    // 3" fails in entry 1 because the double blank leaves an empty prize, although a wholly empty
    // league is allowed. Eleven prizes exceed the ten columns of a row.
    const std::vector<Case> cases = {
        {Record(FullFields()) + "{?}", Kind::TooManyParts, "wrong amout of main elements"},
        {"doc{?}a{?}b{?}" + Join(FullFields()), Kind::TooFewParts, "too few main elements: 4 of at least 5"},
        {"", Kind::TooFewParts, "too few main elements: 1 of at least 5"},
        {Record(twentyOne), Kind::TooManyFields, "wrong amout of array elements 21 fields"},
        {Record(twentyTwo), Kind::TooManyFields, "wrong amout of array elements 22 fields"},
        {Record(FirstFields(16)), Kind::TooFewFields, "too few array elements: 16 fields of at least 17"},
        {field(3, "12a"), Kind::NotInteger, "field 3 (shopItemsSezon)" + notInt},
        {field(3, "+1"), Kind::NotInteger, "field 3 (shopItemsSezon)" + notInt},
        {field(3, " 1"), Kind::NotInteger, "field 3 (shopItemsSezon)" + notInt},
        {field(4, ""), Kind::NotInteger, "field 4 (showTitleMessage)" + notInt},
        {field(7, "2147483648"), Kind::NotInteger, "field 7 (googleAdsEnabled)" + notInt},
        {field(8, "1.0"), Kind::NotInteger, "field 8 (unityAdsEnabled)" + notInt},
        {field(12, "yes"), Kind::NotInteger, "field 12 (showShopWebsite)" + notInt},
        {field(13, "-"), Kind::NotInteger, "field 13 (showFunPageWebsite)" + notInt},
        {field(14, "x"), Kind::NotInteger, "field 14 (not used)" + notInt},
        {field(15, "-2147483649"), Kind::NotInteger, "field 15 (not used)" + notInt},
        {field(18, ""), Kind::NotInteger, "field 18 (showGiftCode)" + notInt},
        {field(1, "1.1.2020,31.4.2027,1.3.2027"), Kind::NotDate, "field 1 (startDates) entry 1" + notDate},
        {field(2, "31.12.2099,29.2.2027,31.5.2027"), Kind::NotDate, "field 2 (endDates) entry 1" + notDate},
        {field(1, "1.1.20,1.12.2026,1.3.2027"), Kind::NotDate, "field 1 (startDates) entry 0" + notDate},
        {field(1, "2020-01-01,1.12.2026,1.3.2027"), Kind::NotDate, "field 1 (startDates) entry 0" + notDate},
        {field(1, "001.1.2020,1.12.2026,1.3.2027"), Kind::NotDate, "field 1 (startDates) entry 0" + notDate},
        {field(1, "0.1.2020,1.12.2026,1.3.2027"), Kind::NotDate, "field 1 (startDates) entry 0" + notDate},
        {field(1, "1.13.2020,1.12.2026,1.3.2027"), Kind::NotDate, "field 1 (startDates) entry 0" + notDate},
        {field(1, "1.1.0000,1.12.2026,1.3.2027"), Kind::NotDate, "field 1 (startDates) entry 0" + notDate},
        {field(1, "1.1.+202,1.12.2026,1.3.2027"), Kind::NotDate, "field 1 (startDates) entry 0" + notDate},
        {field(1, "1.1.2020,1.12.2026,1.3.2027,"), Kind::NotDate, "field 1 (startDates) entry 3" + notDate},
        {field(2, "31.12.2099,28.2.2027"), Kind::DatesMismatch,
         "field 2 (endDates) does not list as many days as the start days"},
        {field(0, "World,Winter Cup"), Kind::DatesMismatch,
         "field 0 (sezonName) does not list one name for each season of the start days"},
        {field(6, "300,abc"), Kind::NotDecimal, "field 6 (currencyConversion) entry 1" + notDecimal},
        {field(6, "300,1e3"), Kind::NotDecimal, "field 6 (currencyConversion) entry 1" + notDecimal},
        {field(6, "inf,1"), Kind::NotDecimal, "field 6 (currencyConversion) entry 0" + notDecimal},
        {field(6, "nan,1"), Kind::NotDecimal, "field 6 (currencyConversion) entry 0" + notDecimal},
        {field(6, "300,200.5.1"), Kind::NotDecimal, "field 6 (currencyConversion) entry 1" + notDecimal},
        {field(6, "300,200 "), Kind::NotDecimal, "field 6 (currencyConversion) entry 1" + notDecimal},
        {field(6, "300,,100"), Kind::NotDecimal, "field 6 (currencyConversion) entry 1" + notDecimal},
        {field(6, "300,1" + std::string(40, '0')), Kind::NotDecimal,
         "field 6 (currencyConversion) entry 1" + notDecimal},
        {field(17, "-1000 -750 x"), Kind::NotInteger, "field 17 (seasonPrices) entry 0" + notInt},
        {field(17, "1,2  3"), Kind::NotInteger, "field 17 (seasonPrices) entry 1" + notInt},
        {field(17, "1, 2"), Kind::NotInteger, "field 17 (seasonPrices) entry 1" + notInt},
        {field(17, "1,9999999999"), Kind::NotInteger, "field 17 (seasonPrices) entry 1" + notInt},
        {field(17, "1 2 3 4 5 6 7 8 9 10 11"), Kind::TooManyPrizes,
         "field 17 (seasonPrices) entry 0 holds more than 10 prizes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const GameVariablesParse parsed = ParseGameVariablesRecord(c.record);
        // Stops the test at the first record wrongly accepted, since its refusal would have
        // nothing to say; later cases then do not run.
        ASSERT_FALSE(parsed.Ok());
        EXPECT_EQ(parsed.refusal.kind, c.kind);
        // Compares the whole text, so any change to the parser's wording, spelling included, has
        // to be made here too.
        EXPECT_EQ(parsed.refusal.Reason(), c.reason);
    }
}

TEST(GameVariablesRecordTest, LeaguePricesTakeEachGivenPrizeAndTheDefaultRowForTheRest) {
    // The ten defaults differ, so a value in a result row shows which column it was taken from.
    const LeaguePrizeRow defaults = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    struct Case {
        std::string names;
        std::string prizes;
        std::vector<LeaguePrizeRow> table;
    };
    // The names set the number of rows. "-1000 -750" fills columns 0 and 1 and leaves 3 to 10 from
    // the defaults. Zeros that are given count as prizes and are not replaced. Leagues without an
    // entry, or with an empty one as in ",8", get the default row, and entries beyond the names
    // are dropped: "5,6,7" with one name uses only the 5.
    const std::vector<Case> cases = {
        {"A,B",
         "-1000 -750,-500",
         {{-1000, -750, 3, 4, 5, 6, 7, 8, 9, 10}, {-500, 2, 3, 4, 5, 6, 7, 8, 9, 10}}},
        {"A,B,C", "0 0 0 0 0 0 0 0 0 0", {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, defaults, defaults}},
        {"A", "5,6,7", {{5, 2, 3, 4, 5, 6, 7, 8, 9, 10}}},
        {"A,B", ",8", {defaults, {8, 2, 3, 4, 5, 6, 7, 8, 9, 10}}},
        {"", "5", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names + " / " + c.prizes);
        // Both date lists are emptied because the sample has three seasons, and one or two names
        // beside three start days would be refused. Without dates the number of names is free.
        std::vector<std::string> fields = With(With(With(FullFields(), 0, c.names), 1, ""), 2, "");
        fields[17] = c.prizes;
        EXPECT_EQ(BuildLeaguePrices(Parsed(Record(fields)), defaults), c.table);
    }
}

}  // namespace
}  // namespace vortello
