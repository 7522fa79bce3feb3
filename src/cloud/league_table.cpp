/*
 * Turns a ranking text into an ordered list of table steps in a single pass. Entries that are
 * unreadable or not approved drop out first, and the rest are counted in i, which gives each its
 * place. Early places become plain fills, the player's own row goes to one extra slot below them,
 * and the places just before it wait in a tail until the pass ends. The steps must be carried out
 * in list order, because the tail overwrites slots filled earlier.
 */
#include "cloud/league_table.h"

#include <utility>

#include "cloud/extensions.h"

namespace vortello {

namespace {

bool IsApproved(const std::vector<std::string>& approved, const RankingEntry& entry) {
    return Extensions::find(approved, entry[0]) || Extensions::find(approved, entry[1]);
}

}  // namespace

LeagueTablePlan PlanLeagueTable(std::string_view ranking, const std::vector<std::string>* approved,
                                const std::string& playerId, bool owner, int positions, Log& log) {
    LeagueTablePlan plan;
    RankingTextReader reader(ranking);
    RankingEntry entry;
    RankingEntry last;
    // The other players met past the shown places: only the last two stay in the table.
    std::vector<std::pair<RankingEntry, int>> tail;
    bool ownMet = false;
    bool walking = true;
    int i = 0;
    for (RankingTextReader::Outcome outcome;
         (outcome = reader.Next(entry)) != RankingTextReader::Outcome::End;) {
        if (outcome == RankingTextReader::Outcome::Unreadable) {
            log.Warning("App: League: ranking entry " + std::to_string(reader.Place()) +
                        " is skipped: " + reader.Problem());
            continue;
        }
        // Leaves before i is raised, so a dropped entry uses up no place: if only the third and
        // fifth entries are approved, they become places 1 and 2.
        if (approved != nullptr && !IsApproved(*approved, entry)) continue;
        if (walking) {
            if (i < positions || owner) {
                plan.fills.push_back({.slot = i,
                                      .entry = entry,
                                      .position = 0,
                                      .overwrite = false,
                                      .moveDown = false,
                                      .clear = false});
            } else if (ownMet) {
                // The player has been met and the shown places are full, so no more steps are
                // needed. The loop still runs to the end to count the players and find the last
                // one.
                walking = false;
            }
        }
        if (walking) {
            if (!playerId.empty() && entry[0] == playerId) {
                if (!owner && i >= positions) {
                    // Here the slot no longer tells the place, so position carries it, counted
                    // from 1: the player met at i = 49 goes to slot 33 with position 50.
                    plan.fills.push_back({.slot = positions,
                                          .entry = entry,
                                          .position = i + 1,
                                          .overwrite = false,
                                          .moveDown = false,
                                          .clear = false});
                } else if (!owner) {
                    // The player already stands among the first places, so the extra slot is
                    // emptied. The total is not yet known here, so in a short ranking this slot
                    // lies beyond tableSize.
                    plan.fills.push_back({.slot = positions,
                                          .entry = {},
                                          .position = 0,
                                          .overwrite = false,
                                          .moveDown = false,
                                          .clear = true});
                }
                ownMet = true;
            } else if (!owner && i >= positions) {
                // Dropping the older one keeps the two latest places before the player, or the
                // last two of the ranking if the player is not found.
                if (tail.size() == 2) tail.erase(tail.begin());
                tail.emplace_back(entry, i + 1);
            }
        }
        // A swap saves copying the texts, and last stays intact when the next read meets an
        // unreadable entry or the end.
        std::swap(last, entry);
        ++i;
    }
    // With 33 places and the player at 50, place 48 overwrites slot 32, then moves up to slot 31
    // as place 49 takes slot 32.
    for (std::size_t k = 0; k < tail.size(); ++k) {
        plan.fills.push_back({.slot = positions - 1,
                              .entry = std::move(tail[k].first),
                              .position = tail[k].second,
                              .overwrite = true,
                              .moveDown = k > 0,
                              .clear = false});
    }
    plan.numberOfPlayers = i;
    if (i > 0) plan.lastPlayerData.assign(last.begin(), last.end());
    // For a player, 33 entries give 33 rows, while 34 or a million give 34.
    plan.tableSize = owner || i <= positions ? i : positions + 1;
    return plan;
}

}  // namespace vortello
