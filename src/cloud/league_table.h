#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/high_scores.h"
#include "documents/ranking_text.h"
#include "platform/log.h"

namespace vortello {

// Which entries of a ranking text the league table shows, and in which slots: the first places, and
// for a player further down the two places before the player's own row; the owner gets every
// place. Only the few entries shown are kept, so a ranking of a million players is walked without
// copying it.
struct LeagueTablePlan {
    // One step on the table, in order: fill `slot` (HighScores::SetScore), or, with `clear`, empty
    // it. With `moveDown` the row in `slot` first moves up one slot (to slot - 1).
    struct Fill {
        int slot = 0;
        RankingEntry entry;
        int position = 0;
        bool overwrite = false;
        bool moveDown = false;
        bool clear = false;
    };

    int tableSize = 0;
    int numberOfPlayers = 0;
    std::vector<std::string> lastPlayerData;
    std::vector<Fill> fills;
};

// `approved`: with a final result, only the entries whose first or second text it holds count, and
// they are placed again from 1. `positions` is the number of places a player sees (33).
LeagueTablePlan PlanLeagueTable(std::string_view ranking, const std::vector<std::string>* approved,
                                const std::string& playerId, bool owner, int positions, Log& log);
// The same walk with each step handed to `apply` as it is found instead of kept in `fills`.
LeagueTablePlan PlanLeagueTable(std::string_view ranking, const std::vector<std::string>* approved,
                                const std::string& playerId, bool owner, int positions, Log& log,
                                const std::function<void(LeagueTablePlan::Fill&)>& apply);

// The table a plan makes, worked out whole off the main loop, so the frame that shows it only takes it
// (HighScores::ReplaceTable): the owner's has a row for every place.
struct LeagueTableRows {
    LeagueTablePlan plan;  // without its fills: they are in the rows
    HighScores::Table rows;
};

// Each step of the plan done as the league does it with SetScore; `marked` are the ids whose rows are
// marked approved (nullptr: none).
LeagueTableRows MakeLeagueTableRows(std::string_view ranking, const std::vector<std::string>* approved,
                                    const std::vector<std::string>* marked, const std::string& playerId,
                                    bool owner, int positions, Log& log);

}  // namespace vortello
