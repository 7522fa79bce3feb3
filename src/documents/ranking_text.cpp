/*
 * Writes and reads rankings as one text. Writing goes through AppendEscaped, so a separator inside
 * a text carries an escape and a bare one is structure. The reader walks forward: at_ is where the
 * next entry starts and place_ how many entries lie behind it. Next and SeekFirstText move the two
 * together, so seeking and reading can be mixed on one reader.
 */
#include "documents/ranking_text.h"

#include <charconv>

namespace vortello {

namespace {

constexpr char kEntrySeparator = '|';
constexpr char kTextSeparator = ',';
constexpr char kEscape = '\\';

bool Special(char c) {
    return c == kEntrySeparator || c == kTextSeparator || c == kEscape;
}

// Copies whole runs between special characters: "a|b" goes out as "a", then the escape, then "|b".
void AppendEscaped(std::string& out, std::string_view text) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!Special(text[i])) continue;
        out.append(text.substr(run, i - run));
        out += kEscape;
        run = i;  // the separator itself starts the next run
    }
    out.append(text.substr(run));
}

}  // namespace

void AppendRankingEntry(std::string& ranking, const RankingEntry& entry) {
    // An entry has its commas even when its texts are all empty, so a ranking is empty only before
    // its first entry.
    if (!ranking.empty()) ranking += kEntrySeparator;
    for (std::size_t i = 0; i < entry.size(); ++i) {
        if (i > 0) ranking += kTextSeparator;
        AppendEscaped(ranking, entry[i]);
    }
}

void AppendEntryTexts(std::string& out, std::initializer_list<std::string_view> texts) {
    bool first = true;
    for (std::string_view text : texts) {
        if (!first) out += kTextSeparator;
        AppendEscaped(out, text);
        first = false;
    }
}

// writtenPlayer must hold the first three texts already escaped and joined, as AppendEntryTexts
// leaves them. It is copied as it stands, since escaping it again would turn its commas into text.
void AppendRankingEntry(std::string& ranking, std::string_view writtenPlayer, std::string_view score,
                        std::string_view date) {
    if (!ranking.empty()) ranking += kEntrySeparator;
    ranking.append(writtenPlayer);
    ranking += kTextSeparator;
    AppendEscaped(ranking, score);
    ranking += kTextSeparator;
    AppendEscaped(ranking, date);
}

std::string WriteRankingText(const std::vector<RankingEntry>& entries) {
    std::string ranking;
    for (const RankingEntry& entry : entries) AppendRankingEntry(ranking, entry);
    return ranking;
}

std::optional<std::int32_t> ReadRankingScore(std::string_view text) {
    std::int32_t score = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, score);
    // from_chars takes a leading "-" but no blank or "+", and stops at the first character that is
    // no digit: "12a" fails on stop, "2147483648" on error.
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return score;
}

RankingTextReader::Outcome RankingTextReader::Next(RankingEntry& entry) {
    // at_ equal to the size is still an entry: after a closing "|" an empty last one follows,
    // reported as unreadable with one text.
    if (at_ > text_.size() || text_.empty()) return Outcome::End;
    ++place_;
    for (std::string& text : entry) text.clear();
    std::size_t texts = 1;
    bool strayEscape = false;
    std::size_t run = at_;
    std::size_t i = at_;
    // Runs of plain characters go into the text being read; past the fifth text there is none.
    auto flush = [&] {
        if (texts <= entry.size()) entry[texts - 1].append(text_.substr(run, i - run));
    };
    while (i < text_.size() && text_[i] != kEntrySeparator) {
        const char c = text_[i];
        if (!Special(c)) {
            ++i;
            continue;
        }
        flush();
        if (c == kTextSeparator) {
            ++texts;
            run = ++i;
        } else if (i + 1 < text_.size() && Special(text_[i + 1])) {
            run = i + 1;  // the escaped character starts the next run
            // Stepping over the escaped character keeps the loop from taking it as a separator:
            // "a\|b" is read as "a", then "|b".
            i += 2;
        } else {
            strayEscape = true;
            run = ++i;
        }
    }
    flush();
    at_ = i + 1;  // past the "|", or past the end once the last entry is read
    if (texts == entry.size() && !strayEscape) return Outcome::Entry;
    problem_ = texts != entry.size() ? "it has " + std::to_string(texts) + (texts == 1 ? " text" : " texts") +
                                           " instead of " + std::to_string(entry.size())
                                     : std::string("it has a \"\\\" that stands before no separator");
    return Outcome::Unreadable;
}

// Compares in written form, so nothing is unescaped on the way, and the closing comma makes it a
// whole-text match: "g1," does not fit an entry that starts "g12,". Without a match at_ ends past
// the text, and Next then returns End.
bool RankingTextReader::SeekFirstText(std::string_view text) {
    std::string opening;
    AppendEscaped(opening, text);
    opening += kTextSeparator;
    while (at_ <= text_.size() && !text_.empty()) {
        if (text_.substr(at_).starts_with(opening)) return true;
        at_ = EntryEnd(at_) + 1;
        ++place_;
    }
    return false;
}

// A "|" ends the entry unless an escape stands before it, that is an odd run of "\" (each pair is
// one escaped "\"); runs never reach back past the entry's start, which follows a "|" or the start.
std::size_t RankingTextReader::EntryEnd(std::size_t from) const {
    for (std::size_t bar = text_.find(kEntrySeparator, from); bar != std::string_view::npos;
         bar = text_.find(kEntrySeparator, bar + 1)) {
        std::size_t escapes = 0;
        while (bar - escapes > from && text_[bar - escapes - 1] == kEscape) ++escapes;
        // In "a\\|" two escapes stand before the bar and it ends the entry; in "a\|" there is one,
        // and the search goes on.
        if (escapes % 2 == 0) return bar;
    }
    return text_.size();
}

std::vector<std::optional<RankingEntry>> ReadRankingText(std::string_view text) {
    std::vector<std::optional<RankingEntry>> entries;
    RankingTextReader reader(text);
    RankingEntry entry;
    for (auto outcome = reader.Next(entry); outcome != RankingTextReader::Outcome::End;
         outcome = reader.Next(entry)) {
        if (outcome == RankingTextReader::Outcome::Entry) {
            entries.emplace_back(entry);
        } else {
            entries.emplace_back(std::nullopt);
        }
    }
    return entries;
}

}  // namespace vortello
