// libFuzzer entry for the game-variables record reader. A record is taken whole or refused whole:
// what is taken keeps the shape the game relies on (one start and end day per season, tables of
// the sizes their fields give, only finite prizes), a refusal names counts and positions but never
// repeats the record, and only the save part (with the number of parts) decides the outcome.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "documents/game_variables_record.h"

namespace {

using namespace vortello;
using R = GameVariablesRecord;
using Kind = GameVariablesRefusal::Kind;

// The precision argument bounds the print to the view, which has no terminating zero; a zero byte
// inside the input still cuts the printed text short. The abort is what makes libFuzzer report the
// input as a crash.
[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "game_variables_record_fuzzer: %s: \"%.*s\"\n", what, static_cast<int>(text.size()),
                 text.data());
    std::abort();
}

// Holds for any record the parser accepts. The date checks build on each other: equal numbers of
// start and end days first, then a match with the season names, then each day against the
// calendar.
void CheckTaken(const R& r, std::string_view text) {
    if (r.fieldCount < R::REQUIRED_FIELDS || r.fieldCount > R::CLOUD_FIELDS_COUNT)
        Fail("field count out of bounds", text);
    // The two trailing fields are optional, so the optional member must be set exactly when the
    // field count reaches its field, in both directions.
    if (r.Has(R::SEASON_PRICES) != r.seasonPrices.has_value())
        Fail("league prizes present without field 17", text);
    if (r.Has(R::SHOW_GIFT_CODE) != r.showGiftCode.has_value())
        Fail("gift code present without field 18", text);
    if (!r.seasonPrices && !r.leaguePrizes.empty()) Fail("league prizes without their field", text);
    if (r.startDates.size() != r.endDates.size()) Fail("start and end days differ in number", text);
    // A record may carry season names and no days at all; once there is one day, every season
    // needs its pair.
    if (!r.startDates.empty() && r.startDates.size() != r.sezonName.size())
        Fail("days and names differ", text);
    for (const auto& day : r.startDates)
        if (!day.ok()) Fail("a start day the calendar does not have", text);
    for (const auto& day : r.endDates)
        if (!day.ok()) Fail("an end day the calendar does not have", text);
    if (r.currency.size() == 1) Fail("a currency table of one entry", text);
    for (const std::string& unit : r.currency)
        if (unit != "PLN" && unit != "€") Fail("a currency other than PLN or euro", text);
    // The prize table has rows only from two entries up: a count of 3 needs 3 rows, while a count
    // of 1 needs none, just like 0.
    const bool conversion = r.currencyTempEntries >= 2;
    if (r.currencyConversion.size() != (conversion ? r.currencyTempEntries : 0))
        Fail("prize table of the wrong size", text);
    for (const auto& row : r.currencyConversion)
        for (float prize : row)
            if (!std::isfinite(prize)) Fail("a prize that is not finite", text);
    for (const auto& prizes : r.leaguePrizes)
        if (prizes.size() > R::LEAGUE_PRIZE_PLACES) Fail("more league prizes than places", text);
    // Only the number of rows is compared, so the zeroed defaults will do. The count must hold
    // even when the record brings no league prizes.
    const LeaguePrizeRow defaults{};
    if (BuildLeaguePrices(r, defaults).size() != r.sezonName.size())
        Fail("league table not one row per season", text);
}

void CheckRefused(const GameVariablesRefusal& refusal, std::string_view text) {
    const std::string reason = refusal.Reason();
    if (reason.empty() || reason.size() > 100) Fail("a refusal without a short reason", text);
    // Where char is signed, bytes from 0x80 up are negative and fail the first comparison; where
    // it is unsigned, they fail the second.
    for (char c : reason)
        if (c < 0x20 || c > 0x7E) Fail("a reason with a byte that is not plain text", text);
    bool consistent = true;
    // The four counting kinds must carry a count that really breaks their limit. Any other kind
    // points at a field by its zero-based index, the last being SHOW_GIFT_CODE.
    switch (refusal.kind) {
        case Kind::TooManyParts:
            consistent = refusal.count > R::CLOUD_HEADING_FIELDS_COUNT;
            break;
        case Kind::TooFewParts:
            consistent = refusal.count < R::REQUIRED_PARTS;
            break;
        case Kind::TooManyFields:
            consistent = refusal.count > R::CLOUD_FIELDS_COUNT;
            break;
        case Kind::TooFewFields:
            consistent = refusal.count < R::REQUIRED_FIELDS;
            break;
        default:
            consistent = refusal.field >= 0 && refusal.field <= R::SHOW_GIFT_CODE;
            break;
    }
    if (!consistent) Fail("a refusal whose count or position does not fit its kind", text);
}

// The same record with every part but the save part replaced.
std::string WithOtherHeading(std::string_view text) {
    constexpr std::string_view separator = "{?}";
    std::string out;
    std::size_t start = 0;
    // Empty parts count too: "a{?}{?}b" is three parts, and a trailing separator leaves one last
    // empty part, since substr at the very end of the text is allowed. Each separator is copied,
    // so the number of parts stays the same.
    for (std::size_t part = 0;; ++part) {
        const std::size_t found = text.find(separator, start);
        const std::string_view piece =
            text.substr(start, found == std::string_view::npos ? std::string_view::npos : found - start);
        out += part == R::SAVE_PART ? std::string(piece) : std::string("x");
        if (found == std::string_view::npos) return out;
        out += separator;
        start = found + separator.size();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const GameVariablesParse parsed = ParseGameVariablesRecord(text);
    if (parsed.Ok()) {
        CheckTaken(*parsed.record, text);
    } else {
        CheckRefused(parsed.refusal, text);
    }
    // Keeping the part count matters here, because a refusal can depend on it and its count is
    // compared below.
    const GameVariablesParse other = ParseGameVariablesRecord(WithOtherHeading(text));
    // The outcomes are compared first, so both records are dereferenced only when both parses
    // succeeded; otherwise both were refused and the refusals must be equal.
    if (other.Ok() != parsed.Ok() ||
        (parsed.Ok() ? *other.record != *parsed.record : other.refusal != parsed.refusal))
        Fail("parts other than the save part changed the outcome", text);
    return 0;
}
