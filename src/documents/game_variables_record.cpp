/*
 * Parses a delimited text into a GameVariablesRecord, or says what stopped it.
 * ParseGameVariablesRecord cuts the text into parts and the save part into fields, checks both
 * counts, and hands the fields to FieldReader, which fills the record and stops at the first field
 * it cannot read. A refusal carries a kind, a count and, for field problems, the field and perhaps
 * the entry; Reason turns these into a message. BuildLeaguePrices lays the prizes of a record over
 * a default row, giving one row for each season name.
 */
#include "documents/game_variables_record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace vortello {

namespace {

using Record = GameVariablesRecord;
using Kind = GameVariablesRefusal::Kind;

// Separators from the outermost level inward: parts, fields, list entries, prizes within an entry.
// There is no escaping, so a value cannot contain a separator of its own level or of one outside
// it.
constexpr std::string_view kPartSeparator = "{?}";
constexpr char kFieldSeparator = '|';
constexpr char kListSeparator = ',';
constexpr char kPrizeSeparator = ' ';

// Every part between separators, empty ones included.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
    // The result always has at least one part: an empty text gives one empty part, and "a|" gives
    // "a" and "". The parts are views into `text` and must not outlive it.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t found = text.find(separator); found != std::string_view::npos;
         found = text.find(separator, start)) {
        parts.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    // The separator view points at the parameter, which lives until the call ends; the parts
    // returned refer only to `text`.
    return Split(text, std::string_view(&separator, 1));
}

// A list field: an empty field lists nothing.
std::vector<std::string_view> Entries(std::string_view field) {
    // Split would give one empty entry for an empty field, which would count as a nameless season
    // or be refused as a date.
    return field.empty() ? std::vector<std::string_view>{} : Split(field, kListSeparator);
}

bool AllDigits(std::string_view text) {
    // all_of is true for an empty range, so emptiness needs its own test.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Plain decimal: an optional "-" and digits, nothing around them, within int range.
std::optional<int> ReadInt(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The end test refuses trailing characters such as "12a"; from_chars itself refuses a leading
    // blank or "+".
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Digits with at most one "." and an optional leading "-": no exponent, no blanks, no infinity.
std::optional<float> ReadDecimal(std::string_view text) {
    // The scan of characters keeps out "inf" and "nan", which from_chars would accept. "1.2.3"
    // passes the scan, but from_chars stops at the second point, so the end test refuses it.
    const std::string_view unsignedPart = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (unsignedPart.empty() || !std::all_of(unsignedPart.begin(), unsignedPart.end(),
                                             [](char c) { return c == '.' || (c >= '0' && c <= '9'); }))
        return std::nullopt;
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// "d.M.yyyy": day and month of one or two digits, a four-digit year, a day the calendar has.
std::optional<std::chrono::year_month_day> ReadDate(std::string_view text) {
    const std::vector<std::string_view> parts = Split(text, '.');
    if (parts.size() != 3 || parts[0].size() > 2 || parts[1].size() > 2 || parts[2].size() != 4)
        return std::nullopt;
    // ReadInt alone would take a minus sign. With digits only, and at most four of them, it cannot
    // fail, which is what lets the results be dereferenced unchecked below.
    if (!AllDigits(parts[0]) || !AllDigits(parts[1]) || !AllDigits(parts[2])) return std::nullopt;
    const int day = *ReadInt(parts[0]);
    const int month = *ReadInt(parts[1]);
    const int year = *ReadInt(parts[2]);
    // The calendar types accept a year 0, so "1.1.0000" has to be refused here.
    if (year < 1) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok()) return std::nullopt;
    return date;
}

// Reads the save part's fields into a record; the first field that cannot be read ends it.
class FieldReader {
public:
    explicit FieldReader(const std::vector<std::string_view>& fields) : fields_(fields) {}

    // Writes into the record as it goes, so after a refusal `r` is partly filled and has to be
    // discarded. The helpers that can fail return false with the refusal already in problem_,
    // which is then returned.
    std::optional<GameVariablesRefusal> Read(Record& r) {
        r.fieldCount = fields_.size();
        r.sezonName.clear();
        for (std::string_view name : Entries(At(Record::SEZON_NAMES))) r.sezonName.emplace_back(name);
        if (!Dates(Record::START_DATES, r.startDates) || !Dates(Record::END_DATES, r.endDates))
            return problem_;
        // Start and end days pair up by position, so the lists must be equally long: three start
        // days with two end days are refused. The mismatch is reported on the end days.
        if (r.endDates.size() != r.startDates.size()) return Refuse(Kind::DatesMismatch, Record::END_DATES);
        // Names are counted only when there are start days; a record may list names without any
        // dates.
        if (!r.startDates.empty() && r.sezonName.size() != r.startDates.size())
            return Refuse(Kind::DatesMismatch, Record::SEZON_NAMES);
        if (!Int(Record::SHOP_ITEMS_SEZON, r.shopItemsSezon) ||
            !Int(Record::SHOW_TITLE_MESSAGE, r.showTitleMessage))
            return problem_;
        Currency(r);
        if (!CurrencyConversion(r)) return problem_;
        if (!Int(Record::GOOGLE_ADS_ENABLED, r.googleAdsEnabled) ||
            !Int(Record::UNITY_ADS_ENABLED, r.unityAdsEnabled))
            return problem_;
        r.gameWebsite = At(Record::GAME_WEBSITE);
        r.shopWebsite = At(Record::SHOP_WEBSITE);
        r.fanPageWebsite = At(Record::FAN_PAGE_WEBSITE);
        if (!Int(Record::SHOW_SHOP_WEBSITE, r.showShopWebsite) ||
            !Int(Record::SHOW_FUN_PAGE_WEBSITE, r.showFunPageWebsite) ||
            !Int(Record::NOT_USED_14, r.notUsed14) || !Int(Record::NOT_USED_15, r.notUsed15))
            return problem_;
        r.bonusCode = At(Record::BONUS_CODE);
        // At indexes without a bounds check, so Has is asked before this field and the next one
        // are read. A record without them is still accepted.
        if (r.Has(Record::SEASON_PRICES) && !LeaguePrizes(r)) return problem_;
        if (r.Has(Record::SHOW_GIFT_CODE)) {
            int giftCode = 0;
            if (!Int(Record::SHOW_GIFT_CODE, giftCode)) return problem_;
            r.showGiftCode = giftCode;
        }
        return std::nullopt;
    }

private:
    std::string_view At(Record::Field field) const { return fields_[static_cast<std::size_t>(field)]; }

    GameVariablesRefusal Refuse(Kind kind, Record::Field field,
                                std::optional<std::size_t> entry = std::nullopt) {
        // Kept in problem_ as well as returned, which serves both Read, which returns it directly,
        // and the helpers, which can only return false. `entry` counts from 0 within the field and
        // stays empty when the field as a whole is at fault.
        problem_ =
            GameVariablesRefusal{.kind = kind, .count = fields_.size(), .field = field, .entry = entry};
        return *problem_;
    }

    // `out` keeps its earlier value when the field cannot be read.
    bool Int(Record::Field field, int& out) {
        const std::optional<int> value = ReadInt(At(field));
        if (!value) {
            Refuse(Kind::NotInteger, field);
            return false;
        }
        out = *value;
        return true;
    }

    bool Dates(Record::Field field, std::vector<std::chrono::year_month_day>& out) {
        out.clear();
        const std::vector<std::string_view> entries = Entries(At(field));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto date = ReadDate(entries[i]);
            if (!date) {
                Refuse(Kind::NotDate, field, i);
                return false;
            }
            out.push_back(*date);
        }
        return true;
    }

    void Currency(Record& r) const {
        r.currency.clear();
        const std::vector<std::string_view> entries = Entries(At(Record::CURRENCY));
        // A list of fewer than two entries leaves the currencies empty, the same limit
        // CurrencyConversion applies. In a longer one every entry other than "p" counts as the
        // euro sign, so no entry is refused.
        if (entries.size() < 2) return;
        for (std::string_view entry : entries) r.currency.emplace_back(entry == "p" ? "PLN" : "€");
    }

    // A single entry is never read as a number: with fewer than two there is no table.
    bool CurrencyConversion(Record& r) {
        r.currencyTemp = At(Record::CURRENCY_CONVERSION);
        const std::vector<std::string_view> entries = Entries(r.currencyTemp);
        r.currencyTempEntries = entries.size();
        r.currencyConversion.clear();
        if (entries.size() < 2) return true;
        // One row is made per entry although three entries fill a row, so i / 3 stays within the
        // table; the rows past the filled ones keep their zeros.
        r.currencyConversion.assign(entries.size(), {0.0f, 0.0f, 0.0f});
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::optional<float> value = ReadDecimal(entries[i]);
            if (!value) {
                Refuse(Kind::NotDecimal, Record::CURRENCY_CONVERSION, i);
                return false;
            }
            // Entries fill the table row by row: entry 4 goes to row 1, column 1.
            r.currencyConversion[i / 3][i % 3] = *value;
        }
        return true;
    }

    // An empty entry gives no prizes, so the whole season takes the default row.
    bool LeaguePrizes(Record& r) {
        r.seasonPrices = std::string(At(Record::SEASON_PRICES));
        r.leaguePrizes.clear();
        const std::vector<std::string_view> entries = Entries(*r.seasonPrices);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // The row is added before the entry is looked at, so row numbers match season
            // positions even for empty entries: "100 50,,30" gives {100, 50}, {} and {30}.
            std::vector<int>& prizes = r.leaguePrizes.emplace_back();
            if (entries[i].empty()) continue;
            // Two spaces in a row produce an empty number between them, which ReadInt refuses.
            const std::vector<std::string_view> numbers = Split(entries[i], kPrizeSeparator);
            if (numbers.size() > Record::LEAGUE_PRIZE_PLACES) {
                Refuse(Kind::TooManyPrizes, Record::SEASON_PRICES, i);
                return false;
            }
            for (std::string_view number : numbers) {
                const std::optional<int> prize = ReadInt(number);
                if (!prize) {
                    Refuse(Kind::NotInteger, Record::SEASON_PRICES, i);
                    return false;
                }
                prizes.push_back(*prize);
            }
        }
        return true;
    }

    // A reference, so the caller's vector must outlive the reader, as must the text its views
    // point into.
    const std::vector<std::string_view>& fields_;
    std::optional<GameVariablesRefusal> problem_;
};

// The position in the table is the field's number, so the names must stay in the order of the
// fields. A number outside the table gives "unknown" instead of reading past its end.
const char* FieldName(int field) {
    static constexpr std::array<const char*, 19> kNames = {
        "sezonName",   "startDates",         "endDates",         "shopItemsSezon",     "showTitleMessage",
        "currency",    "currencyConversion", "googleAdsEnabled", "unityAdsEnabled",    "gameWebsite",
        "shopWebsite", "fanPageWebsite",     "showShopWebsite",  "showFunPageWebsite", "not used",
        "not used",    "bonusCode",          "seasonPrices",     "showGiftCode"};
    return field >= 0 && static_cast<std::size_t>(field) < kNames.size()
               ? kNames[static_cast<std::size_t>(field)]
               : "unknown";
}

std::string Problem(Kind kind, int field) {
    switch (kind) {
        case Kind::NotInteger:
            return "is not a whole number within int range";
        case Kind::NotDecimal:
            return "is not a decimal number with \".\" as decimal point";
        case Kind::NotDate:
            return "is not a calendar day written d.M.yyyy";
        case Kind::TooManyPrizes:
            // The number is written out here while the check uses Record::LEAGUE_PRIZE_PLACES, so
            // a change to that limit has to be repeated in this text.
            return "holds more than 10 prizes";
        case Kind::DatesMismatch:
            // Read raises this kind for two fields, the end days and the season names, and the
            // field number tells which message applies.
            return field == Record::END_DATES ? "does not list as many days as the start days"
                                              : "does not list one name for each season of the start days";
        default:
            return "";
    }
}

}  // namespace

// Refusals about counts return from the switch, as they concern no single field. The others fall
// through to the field message: NotDate with field 2 and entry 1 gives "field 2 (endDates) entry 1
// is not a calendar day written d.M.yyyy".
std::string GameVariablesRefusal::Reason() const {
    const std::string counted = std::to_string(count);
    switch (kind) {
        case Kind::TooManyParts:
            return "wrong amout of main elements";
        case Kind::TooFewParts:
            return "too few main elements: " + counted + " of at least " +
                   std::to_string(Record::REQUIRED_PARTS);
        case Kind::TooManyFields:
            return "wrong amout of array elements " + counted + " fields";
        case Kind::TooFewFields:
            return "too few array elements: " + counted + " fields of at least " +
                   std::to_string(Record::REQUIRED_FIELDS);
        default:
            break;
    }
    std::string reason = "field " + std::to_string(field) + " (" + FieldName(field) + ")";
    if (entry) reason += " entry " + std::to_string(*entry);
    return reason + " " + Problem(kind, field);
}

GameVariablesParse ParseGameVariablesRecord(std::string_view recordString) {
    GameVariablesParse result;
    const auto refuse = [&result](Kind kind, std::size_t count) {
        result.refusal.kind = kind;
        result.refusal.count = count;
        return result;
    };
    const std::vector<std::string_view> parts = Split(recordString, kPartSeparator);
    // Both part counts are checked before SAVE_PART is used as an index, and the field counts
    // before FieldReader indexes the fields.
    if (parts.size() > Record::CLOUD_HEADING_FIELDS_COUNT) return refuse(Kind::TooManyParts, parts.size());
    if (parts.size() < Record::REQUIRED_PARTS) return refuse(Kind::TooFewParts, parts.size());
    const std::vector<std::string_view> fields = Split(parts[Record::SAVE_PART], kFieldSeparator);
    if (fields.size() > Record::CLOUD_FIELDS_COUNT) return refuse(Kind::TooManyFields, fields.size());
    if (fields.size() < Record::REQUIRED_FIELDS) return refuse(Kind::TooFewFields, fields.size());
    // Filled outside the result and moved in only after a complete read, so a refused text never
    // leaves a half-read record in the result.
    Record record;
    if (auto refused = FieldReader(fields).Read(record)) {
        result.refusal = *refused;
        return result;
    }
    result.record = std::move(record);
    return result;
}

std::vector<LeaguePrizeRow> BuildLeaguePrices(const GameVariablesRecord& record,
                                              const LeaguePrizeRow& defaultRow) {
    std::vector<LeaguePrizeRow> table(record.sezonName.size(), defaultRow);
    // Stops at the shorter of the two lists: seasons without a prize entry keep the default row,
    // and entries beyond the last season name are ignored.
    for (std::size_t s = 0; s < table.size() && s < record.leaguePrizes.size(); ++s) {
        const std::vector<int>& given = record.leaguePrizes[s];
        // Only the leading places are replaced: a default row starting 100, 50, 25 with 200 and 80
        // given becomes 200, 80, 25. The smaller size keeps the copy within the row.
        std::copy_n(given.begin(), std::min(given.size(), table[s].size()), table[s].begin());
    }
    return table;
}

}  // namespace vortello
