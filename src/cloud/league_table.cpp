/*
 * Walks a ranking text once and turns it into steps that fill the slots of the league table. The
 * callback form of PlanLeagueTable does the walk; the shorter form collects its steps in a list,
 * and MakeLeagueTableRows carries them out on rows as they come. The steps must be applied in the
 * order given, because later ones overwrite or move rows that earlier ones filled.
 */
#include "cloud/league_table.h"

#include <algorithm>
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
    std::vector<LeagueTablePlan::Fill> fills;
    LeagueTablePlan plan = PlanLeagueTable(ranking, approved, playerId, owner, positions, log,
                                           [&fills](LeagueTablePlan::Fill& fill) { fills.push_back(std::move(fill)); });
    // The walk hands its steps to the callback and leaves plan.fills empty, so the collected ones
    // are put in here.
    plan.fills = std::move(fills);
    return plan;
}

LeagueTablePlan PlanLeagueTable(std::string_view ranking, const std::vector<std::string>* approved,
                                const std::string& playerId, bool owner, int positions, Log& log,
                                const std::function<void(LeagueTablePlan::Fill&)>& apply) {
    LeagueTablePlan plan;
    // The step is taken by value, so the callback may move from it while the walk still needs its
    // own entry for the comparison and for `last`.
    const auto push = [&apply](LeagueTablePlan::Fill fill) { apply(fill); };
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
            // A skipped entry does not raise i, so the entries after it close up by one place. The
            // same holds for entries that are not approved.
            log.Warning("App: League: ranking entry " + std::to_string(reader.Place()) +
                        " is skipped: " + reader.Problem());
            continue;
        }
        if (approved != nullptr && !IsApproved(*approved, entry)) continue;
        if (walking) {
            if (i < positions || owner) {
                push({.slot = i,
                                      .entry = entry,
                                      .position = 0,
                                      .overwrite = false,
                                      .moveDown = false,
                                      .clear = false});
            } else if (ownMet) {
                // From here on nothing more is placed, but the loop still reads to the end to
                // count the players and to find the last one.
                walking = false;
            }
        }
        if (walking) {
            if (!playerId.empty() && entry[0] == playerId) {
                // i counts from 0, so the place is i + 1. With 33 positions a player at i = 99
                // goes to slot 33 with place 100.
                if (!owner && i >= positions) {
                    push({.slot = positions,
                                          .entry = entry,
                                          .position = i + 1,
                                          .overwrite = false,
                                          .moveDown = false,
                                          .clear = false});
                } else if (!owner) {
                    // The own row is already among the first places, so the extra slot after them
                    // is emptied.
                    push({.slot = positions,
                                          .entry = {},
                                          .position = 0,
                                          .overwrite = false,
                                          .moveDown = false,
                                          .clear = true});
                }
                ownMet = true;
            } else if (!owner && i >= positions) {
                if (tail.size() == 2) tail.erase(tail.begin());
                tail.emplace_back(entry, i + 1);
            }
        }
        // The swap keeps the latest counted entry without copying its texts; the old contents left
        // in `entry` are replaced by the next read.
        std::swap(last, entry);
        ++i;
    }
    // With 33 positions and the own row at place 100, the tail holds places 98 and 99. Place 98
    // goes over slot 32; then it moves to slot 31 and place 99 takes slot 32, just above the own
    // row in slot 33.
    for (std::size_t k = 0; k < tail.size(); ++k) {
        push({.slot = positions - 1,
                              .entry = std::move(tail[k].first),
                              .position = tail[k].second,
                              .overwrite = true,
                              .moveDown = k > 0,
                              .clear = false});
    }
    plan.numberOfPlayers = i;
    if (i > 0) plan.lastPlayerData.assign(last.begin(), last.end());
    // With 33 positions, 20 players give 20 rows and 5000 give 34, or 5000 for the owner.
    plan.tableSize = owner || i <= positions ? i : positions + 1;
    return plan;
}

LeagueTableRows MakeLeagueTableRows(std::string_view ranking, const std::vector<std::string>* approved,
                                    const std::vector<std::string>* marked, const std::string& playerId,
                                    bool owner, int positions, Log& log) {
    LeagueTableRows made;
    HighScores::Table& rows = made.rows;
    // Sized once: an owner's million rows grown by doubling would be copied and held twice.
    const auto entries = static_cast<std::size_t>(std::count(ranking.begin(), ranking.end(), '|')) + 1;
    rows.reserve(owner ? entries : static_cast<std::size_t>(positions) + 1);
    made.plan = PlanLeagueTable(ranking, approved, playerId, owner, positions, log,
                                [&rows, marked, &log](LeagueTablePlan::Fill& fill) {
                                    const auto slot = static_cast<std::size_t>(fill.slot);
                                    // A step can name a slot well past the end: a player in place
                                    // 5 has slot 33 cleared when only five rows exist. The resize
                                    // after the walk cuts such extra rows off.
                                    if (slot >= rows.size()) rows.resize(slot + 1);
                                    // The move comes before the fill, which would otherwise
                                    // overwrite the row that has to go up.
                                    if (fill.moveDown && slot > 0) rows[slot - 1] = std::move(rows[slot]);
                                    if (fill.clear) {
                                        rows[slot].reset();
                                    } else {
                                        HighScores::FillRow(rows, fill.slot, fill.entry, fill.position,
                                                            fill.overwrite, marked, log);
                                    }
                                });
    // The own row's slot past the places shown exists only in a table of more places than a player sees.
    rows.resize(static_cast<std::size_t>(made.plan.tableSize));
    return made;
}

}  // namespace vortello
