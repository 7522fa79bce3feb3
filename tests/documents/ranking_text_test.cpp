/*
 * Pins the text form of a ranking from both sides, as entries written to one string and as that
 * string read back. Commas join the five texts of an entry, bars join the entries, and a backslash
 * escapes a separator or itself. Several tables spell the expected string out, so a writer and a
 * reader that agree on a wrong layout still fail. ReadRankingText gives a whole list with an empty
 * optional for each entry it can't read, while RankingTextReader steps through with Next and also
 * tells the place and the problem.
 */
#include "documents/ranking_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vortello {
namespace {

using Entries = std::vector<RankingEntry>;
using Read = std::vector<std::optional<RankingEntry>>;

// The two samples leave different texts empty: kZoe the second, kIosOnly the first. An entry that
// starts with its comma is thus tried right after a bar, as "|,G:77".
const RankingEntry kZoe{"g1", "", "Zoe", "120", "01.06.2026 12:00:00"};
const RankingEntry kIosOnly{"", "G:77", "Max", "95", "31.05.2026 08:30:05"};

TEST(RankingTextTest, PlainTextsAreWrittenInTheFixedLayout) {
    struct Case {
        const char* what;
        Entries entries;
        std::string text;
    };
    // No entries and one entry of five empty texts must stay apart: the first is "", the second is
    // four commas.
    const Case cases[] = {
        {"no entries", {}, ""},
        {"an empty ios gives two commas in a row", {kZoe}, "g1,,Zoe,120,01.06.2026 12:00:00"},
        {"entries joined by a bar, in their order",
         {kZoe, kIosOnly},
         "g1,,Zoe,120,01.06.2026 12:00:00|,G:77,Max,95,31.05.2026 08:30:05"},
        {"a deleted account",
         {{"", "", "Inactive", "7", "02.01.2026 00:00:00"}},
         ",,Inactive,7,02.01.2026 00:00:00"},
        {"five empty texts", {{"", "", "", "", ""}}, ",,,,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WriteRankingText(c.entries), c.text);
        Read read;
        for (const RankingEntry& entry : c.entries) read.emplace_back(entry);
        EXPECT_EQ(ReadRankingText(c.text), read);
    }
}

TEST(RankingTextTest, SeparatorsAndTheEscapeInsideATextAreEscapedAndComeBackWhole) {
    struct Case {
        std::string name;
        std::string written;
    };
    // In the text itself, the name of a backslash and a comma becomes four characters: the
    // backslash doubled, then the comma with its own escape. A name that ends in a backslash
    // matters because, left single, it would escape the comma that closes the name.
    const Case cases[] = {
        {"Al,ice", "Al\\,ice"}, {"A|B", "A\\|B"},   {"back\\slash", "back\\\\slash"},
        {",|\\", "\\,\\|\\\\"}, {"\\,", "\\\\\\,"}, {"ends in \\", "ends in \\\\"},
        {"|", "\\|"},           {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Entries entries{{"g1", "", c.name, "120", "01.06.2026 12:00:00"}, kIosOnly};
        const std::string text = WriteRankingText(entries);
        EXPECT_EQ(text, "g1,," + c.written + ",120,01.06.2026 12:00:00|,G:77,Max,95,31.05.2026 08:30:05");
        const Read read = ReadRankingText(text);
        ASSERT_EQ(read.size(), 2u) << "a name never makes or merges entries";
        EXPECT_EQ(read[0], entries[0]);
        EXPECT_EQ(read[1], kIosOnly) << "the next player's fields stay in place";
    }
}

TEST(RankingTextTest, EveryTextOfAnEntryIsEscapedNotOnlyTheName) {
    const RankingEntry odd{"a,b", "c|d", "e\\f", "1,2", "|"};
    // Written twice, the entry puts its last text, an escaped bar, directly before the bar that
    // joins the entries, so the reader must tell the two apart.
    const std::string text = WriteRankingText({odd, odd});
    EXPECT_EQ(ReadRankingText(text), (Read{odd, odd}));
}

TEST(RankingTextTest, AnUnreadableEntryKeepsItsPlaceAndTheOthersAreRead) {
    struct Case {
        const char* what;
        std::string bad;
        std::string problem;
    };
    // An empty entry still counts as 1 text, since text without a comma is one empty piece. The
    // last case holds a backslash and the letter n, not a line break.
    const Case cases[] = {
        {"too few texts", "g2,,Ann,50", "it has 4 texts instead of 5"},
        {"too many texts", "g2,,Ann,50,01.06.2026 12:00:00,extra", "it has 6 texts instead of 5"},
        {"an empty entry", "", "it has 1 text instead of 5"},
        {"an escape before a letter", "g2,,A\\nn,50,01.06.2026 12:00:00",
         "it has a \"\\\" that stands before no separator"},
    };
    const std::string zoe = WriteRankingText({kZoe}), max = WriteRankingText({kIosOnly});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = zoe + "|" + c.bad + "|" + max;
        RankingTextReader reader(text);
        RankingEntry entry;
        ASSERT_EQ(reader.Next(entry), RankingTextReader::Outcome::Entry);
        EXPECT_EQ(entry, kZoe);
        // Unreadable is not the end: the next call must go on after the following bar. Places
        // count from 1, so the middle entry is 2.
        ASSERT_EQ(reader.Next(entry), RankingTextReader::Outcome::Unreadable);
        EXPECT_EQ(reader.Place(), 2);
        EXPECT_EQ(reader.Problem(), c.problem);
        ASSERT_EQ(reader.Next(entry), RankingTextReader::Outcome::Entry);
        EXPECT_EQ(reader.Place(), 3);
        EXPECT_EQ(entry, kIosOnly);
        EXPECT_EQ(reader.Next(entry), RankingTextReader::Outcome::End);
    }
}

TEST(RankingTextTest, DamageAtTheEndsOfTheTextIsAnEntryOfItsOwn) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t entries;
        std::size_t unreadable;  // its index
    };
    const std::string zoe = WriteRankingText({kZoe});
    // A bar separates even when nothing stands beside it, so one bar makes two entries. The escape
    // case swaps the last character for a backslash, which leaves five texts, so only the dangling
    // escape spoils the entry.
    const Case cases[] = {
        {"a trailing bar", zoe + "|", 2, 1},
        {"a leading bar", "|" + zoe, 2, 0},
        {"an escape that ends the text", zoe.substr(0, zoe.size() - 1) + "\\", 1, 0},
        {"a bare bar", "|", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = ReadRankingText(c.text);
        ASSERT_EQ(read.size(), c.entries);
        EXPECT_FALSE(read[c.unreadable].has_value());
    }
}

TEST(RankingTextTest, TheReaderReusesTheEntryWithoutCarryingTextsOver) {
    const std::string text =
        WriteRankingText({{"long-player-id-1", "ios", "A long name", "1", "d"}, {"", "", "", "", ""}});
    RankingTextReader reader(text);
    // One object serves both calls; the second entry is all empty, so any text kept from the first
    // would show.
    RankingEntry entry;
    ASSERT_EQ(reader.Next(entry), RankingTextReader::Outcome::Entry);
    ASSERT_EQ(reader.Next(entry), RankingTextReader::Outcome::Entry);
    EXPECT_EQ(entry, (RankingEntry{"", "", "", "", ""}));
}

TEST(RankingTextTest, OnlyWholeNumbersOf32BitsAreScores) {
    struct Case {
        std::string text;
        std::optional<std::int32_t> score;
    };
    // The lowest value is spelled as a subtraction because 2147483648 does not fit a 32-bit int.
    // One above the top gives no score instead of wrapping round.
    const Case cases[] = {
        {"120", 120},
        {"0", 0},
        {"-5", -5},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1.5", std::nullopt},
        {"12a", std::nullopt},
        {"Zoe", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadRankingScore(c.text), c.score) << "\"" << c.text << "\"";
}

TEST(RankingTextTest, AnEntryBuiltFromAWrittenPlayerIsTheEntryWrittenWhole) {
    const RankingEntry entries[] = {kZoe, {"a,1", "b|2", "C\\d", "3,", "|"}};
    for (const RankingEntry& entry : entries) {
        std::string player;
        // The player part is escaped here and must go into the entry as it is: escaping it again
        // would double its backslashes. Score and date are passed raw and still need escaping, as
        // "3," and "|" show. The ranking already holds an entry, so the joining bar is checked
        // too.
        AppendEntryTexts(player, {entry[0], entry[1], entry[2]});
        std::string ranking = WriteRankingText({kIosOnly});
        AppendRankingEntry(ranking, player, entry[3], entry[4]);
        EXPECT_EQ(ranking, WriteRankingText({kIosOnly, entry}));
    }
}

}  // namespace
}  // namespace vortello
