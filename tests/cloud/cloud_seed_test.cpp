/*
 * Opens a cloud store from the seed database named by VORTELLO_CLOUD_SEED and checks the record
 * the game reads from it. The save string found by a query is split at '|' into numbered fields,
 * and list fields are split again at ',' or ' '. The helper functions turn that text into parts,
 * dates and integer checks. The number of names in field 0 then sets the expected length of the
 * other lists.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cloud/cloud_store_fixture.h"
#include "progress/configuration.h"

namespace vortello {
namespace {

using namespace std::chrono;
using testing::CloudStore;

// getline reports no empty part after a final separator, so it is added by hand: "a,b," gives "a",
// "b" and "". Without it, a list with an empty last entry would look one entry short. Empty text
// gives no parts.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

// "d.M.yyyy", day and month with or without a leading zero.
std::optional<year_month_day> Day(const std::string& text) {
    std::vector<std::string> parts = Split(text, '.');
    if (parts.size() != 3 || parts[2].size() != 4) return std::nullopt;
    const year_month_day date{year(std::atoi(parts[2].c_str())),
                              month(static_cast<unsigned>(std::atoi(parts[1].c_str()))),
                              day(static_cast<unsigned>(std::atoi(parts[0].c_str())))};
    // ok() turns down days the calendar lacks, such as 31.2.2026, and also a day or month that
    // does not start with a number, since atoi gives 0 for it.
    return date.ok() ? std::optional(date) : std::nullopt;
}

// One leading minus is allowed but needs a digit after it: "-12" passes, while "-", "+3" and "" do
// not.
bool IsInteger(const std::string& text) {
    std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > start && text.find_first_not_of("0123456789", start) == std::string::npos;
}

// The seed a deployment starts from holds the game-variables record in the form the game reads:
// seasons around the release, a shop season, both ad networks on, and the season marker.
TEST(CloudSeed, HoldsTheGameVariablesRecordAndTheSeasonMarker) {
    CloudStore store;
    store.Open(VORTELLO_CLOUD_SEED);
    Result<QueryResult> found = store.Query(
        {.collection = "users", .conditions = {{"android", DeploymentSettings{}.GAME_SAVE_NAME}}});
    ASSERT_TRUE(found.Ok()) << found.Error().reason;
    ASSERT_EQ(found.Value().Count(), 1u);
    const std::string save = std::get<std::string>(found.Value().documents[0].fields.at("save"));
    EXPECT_EQ(save.find("{?}"), std::string::npos);

    const std::vector<std::string> fields = Split(save, '|');
    ASSERT_GE(fields.size(), 19u);
    ASSERT_LE(fields.size(), 20u);
    const std::vector<std::string> names = Split(fields[0], ','), starts = Split(fields[1], ','),
                                   ends = Split(fields[2], ',');
    ASSERT_EQ(starts.size(), names.size());
    ASSERT_EQ(ends.size(), names.size());
    // A fixed day instead of the system clock gives the same result whenever the test runs.
    const year_month_day today = year(2026) / December / 23;
    int running = 0;
    for (std::size_t season = 0; season < names.size(); ++season) {
        ASSERT_TRUE(Day(starts[season]) && Day(ends[season])) << starts[season] << " " << ends[season];
        // Both ends count, so a season that starts or ends on this very day is running.
        const bool current = sys_days(*Day(starts[season])) <= sys_days(today) &&
                             sys_days(today) <= sys_days(*Day(ends[season]));
        // Entry 0 is passed over, so 0 can stand for "none found" in the check below. If seasons
        // overlap, the last one wins.
        if (season > 0 && current) running = static_cast<int>(season);
    }
    EXPECT_GT(running, 0) << "no season runs on 23.12.2026";
    for (std::size_t integer : {3, 4, 7, 8, 12, 13, 14, 15, 18})
        EXPECT_TRUE(IsInteger(fields[integer])) << integer;
    EXPECT_GT(std::atoi(fields[3].c_str()), 0) << "shop season";
    EXPECT_EQ(fields[7], "1") << "first ad network";
    EXPECT_EQ(fields[8], "1") << "second ad network";
    // Entry 0 has no money prizes: five names mean 3 * 4 = 12 values here. The league prizes below
    // need a row for every name, entry 0 included.
    EXPECT_EQ(Split(fields[6], ',').size(), 3 * (names.size() - 1)) << "three money prizes per season";
    const std::vector<std::string> leaguePrizes = Split(fields[17], ',');
    ASSERT_EQ(leaguePrizes.size(), names.size());
    for (const std::string& row : leaguePrizes) {
        const std::vector<std::string> prizes = Split(row, ' ');
        EXPECT_LE(prizes.size(), 10u);
        for (const std::string& prize : prizes) EXPECT_TRUE(IsInteger(prize)) << row;
    }
    EXPECT_TRUE(store.Get({"agreements1", "test"}).Value().exists);
}

}  // namespace
}  // namespace vortello
