// libFuzzer entry for the league's walk of a ranking text. The first byte picks the viewer (owner or
// not, a final result or not, how many places are shown), the text up to the first newline is the
// player's id, the rest is the ranking. Any input walks without a crash; the walk counts exactly the
// entries that read (and, for a final result, are approved), and every row it fills stays in the table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/league_table.h"

namespace {

using namespace vortello;

class QuietLog : public Log {
public:
    void Write(LogLevel, std::string_view) override {}
};

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "league_table_fuzzer: %s: \"%.*s\"\n", what, static_cast<int>(text.size()),
                 text.data());
    std::abort();
}

int CountedEntries(std::string_view ranking, const std::vector<std::string>* approved) {
    int count = 0;
    for (const auto& entry : ReadRankingText(ranking)) {
        if (!entry) continue;
        if (approved != nullptr && (*entry)[0] != approved->front() && (*entry)[1] != approved->front())
            continue;
        ++count;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t viewer = data[0];
    const bool owner = (viewer & 1) != 0;
    const bool final = (viewer & 2) != 0;
    const int positions = 3 + (viewer >> 2) % 38;  // the game shows 33
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t newline = rest.find('\n');
    const std::string playerId(rest.substr(0, newline));
    const std::string_view ranking =
        newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
    // A final result approved for the player alone.
    const std::vector<std::string> approved{playerId};

    QuietLog log;
    const LeagueTablePlan plan =
        PlanLeagueTable(ranking, final ? &approved : nullptr, playerId, owner, positions, log);
    if (plan.numberOfPlayers != CountedEntries(ranking, final ? &approved : nullptr))
        Fail("the walk counted other entries than a read does", ranking);
    const int rows = owner ? plan.numberOfPlayers : positions + 1;
    if (plan.tableSize > rows) Fail("the table is larger than the places shown", ranking);
    for (const LeagueTablePlan::Fill& fill : plan.fills) {
        if (fill.slot < 0 || fill.slot >= rows) Fail("a row outside the table", ranking);
        if (fill.moveDown && fill.slot < 1) Fail("a row moved above the table", ranking);
    }
    if (plan.numberOfPlayers > 0 && plan.lastPlayerData.size() != kRankingEntryTexts)
        Fail("the last place is not a whole entry", ranking);
    return 0;
}
