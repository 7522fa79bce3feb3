#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vortello {

// The ranking text: the entries of one ranking in ranking order, joined by "|"; each entry is five
// texts joined by ",". Positions never move; new texts are only appended.
//
// Names are the players' own, so a text may hold the separators: "\" is written before every ",",
// "|" and "\" inside a text, and nothing else changes. A text without them is written as it is, so a
// ranking of plain texts is exactly the five texts joined ("g1,,Zoe,120,01.06.2026 12:00:00").
inline constexpr std::size_t kRankingEntryTexts = 5;

// [0] "android", [1] "ios", [2] the player's name, [3] the score, [4] the score's date text.
using RankingEntry = std::array<std::string, kRankingEntryTexts>;

// Appends one entry, after a "|" unless the ranking is still empty.
void AppendRankingEntry(std::string& ranking, const RankingEntry& entry);
// The same in two steps, for a player with many entries or a join that meets each player once: the
// player's texts written once (escaped, joined by ","), then each entry from them, its score and date.
void AppendEntryTexts(std::string& out, std::initializer_list<std::string_view> texts);
void AppendRankingEntry(std::string& ranking, std::string_view writtenPlayer, std::string_view score,
                        std::string_view date);
std::string WriteRankingText(const std::vector<RankingEntry>& entries);

// The score text of an entry as the game writes it: an optional "-" and decimal digits that fit in 32
// bits; nullopt for anything else (blanks, "+", a fraction, an empty text).
std::optional<std::int32_t> ReadRankingScore(std::string_view text);

// Reads a ranking text entry by entry, so a caller looking for one player stops there. An entry that
// cannot be read (not exactly five texts, or a "\" not followed by ",", "|" or "\") is reported in its
// place and skipped: the places of the entries after it stay right, and its texts never reach another
// entry. An empty text holds no entry. Whether an entry's score and date can be read is the caller's
// check (ReadRankingScore, the date text reader).
class RankingTextReader {
public:
    enum class Outcome { Entry, Unreadable, End };

    // The text must outlive the reader.
    explicit RankingTextReader(std::string_view text) : text_(text) {}

    // Reads the next entry into `entry`, reusing its texts' memory; after Unreadable, `entry` holds
    // nothing of use and Problem() says why.
    Outcome Next(RankingEntry& entry);
    // Passes over, unread, the entries whose first text is not `text`: the entry found, if any, is
    // the one Next reads, and places still count every entry passed.
    bool SeekFirstText(std::string_view text);
    // The place of the entry read last, 1 for the first.
    int Place() const { return place_; }
    const std::string& Problem() const { return problem_; }

private:
    // Where the entry from `from` on ends: at its "|", or at the end of the text.
    std::size_t EntryEnd(std::size_t from) const;

    std::string_view text_;
    std::size_t at_ = 0;
    int place_ = 0;
    std::string problem_;
};

// Every entry in its place; nullopt where one cannot be read.
std::vector<std::optional<RankingEntry>> ReadRankingText(std::string_view text);

}  // namespace vortello
