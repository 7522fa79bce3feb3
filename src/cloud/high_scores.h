#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/scores.h"
#include "documents/ranking_text.h"
#include "engine/component.h"
#include "platform/services.h"

namespace vortello {

// A table of ranking rows, filled from ranking texts. Several may live at once, each owned by the
// component that made it; every ranking read starts here.
//
// An entry whose score is not a 32-bit number or whose date is not a date text fills no row: the
// row stays as it was (a fresh one, where the slot was empty), and the log says which entry it was.
class HighScores : public engine::ComponentOf<HighScores> {
public:
    using Table = std::vector<std::optional<Scores>>;

    // The player's first readable entry in a ranking text, and its place.
    struct UserEntry {
        RankingEntry entry;
        int place = 0;
    };

    explicit HighScores(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "HighScores"; }
    void ListMethods(engine::MethodList& methods) override;
    void DeclareFields(engine::FieldTable& fields) override;

    // Reads ranking `sezon` (0: the world ranking): the text goes to `callBack`, or, when there is
    // nothing to show, (0, "") to `emptyCallBack`. Starts with a new, empty list of approvals.
    void LoadScores(int sezon, ScoresCallBack callBack, ScoresCallBack emptyCallBack);
    // Fills slot `index` from an entry at `position` (0: the slot's place, index + 1). Without
    // `overwrite`, a row already holding this score or a better one stays.
    void SetScore(int index, const RankingEntry& data, int position, bool overwrite);
    // Makes the table one slot holding the player's first entry in the ranking text; false, and one
    // empty slot, when the player has none that can be read.
    bool LoadUserScore(const std::string& userId, const std::string& saveString);

    // LoadUserScore in its two halves. The search needs nothing of the game, so it may run on a
    // worker (a million players' text takes milliseconds to look through); the entries it skips are
    // logged there.
    static std::optional<UserEntry> FindUserScore(std::string_view userId, std::string_view saveString, Log& log);
    // The table becomes one slot, filled from the entry found; false when none was.
    bool UseUserScore(const std::optional<UserEntry>& found);

    // SetScore's work on a table of one's own, for rows made off the main loop: `approvals` are the
    // ids approved (a copy taken when the work started; nullptr: none).
    static void FillRow(Table& table, int index, const RankingEntry& data, int position, bool overwrite,
                        const std::vector<std::string>* approvals, Log& log);
    // Takes a table made elsewhere in one step; the rows it replaces are freed on the worker.
    void ReplaceTable(Table rows);

    Table scoresTable;

private:
    void Warn(const std::string& line) const;

    Services* services_ = nullptr;
};

}  // namespace vortello
