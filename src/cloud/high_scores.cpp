/*
 * Turns ranking entries, each a handful of texts, into the typed rows of a score table, and finds
 * one player's entry in a whole ranking text. An entry passes through ValuesOf, which refuses an
 * unreadable score or date, before FillRow writes it into a slot. SetScore runs FillRow on the
 * component's own table with the approvals the cloud interface holds at that moment; a worker
 * calls FillRow with a table and approvals of its own and hands the result over through
 * ReplaceTable. LoadScores only starts a read and resets those approvals, so filling rows is left
 * to whoever receives the text.
 */
#include "cloud/high_scores.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "cloud/extensions.h"
#include "cloud/firebase_interface.h"
#include "engine/continuation.h"
#include "engine/field_table.h"
#include "engine/inspector.h"
#include "platform/date_text.h"

namespace vortello {

namespace {

struct EntryValues {
    std::int32_t score;
    LocalTime date;
};

// The entry's score and date, or why they cannot be read (the texts themselves are not repeated).
std::optional<EntryValues> ValuesOf(const RankingEntry& entry, std::string& problem) {
    const std::optional<std::int32_t> score = ReadRankingScore(entry[3]);
    const std::optional<LocalTime> date = ParseDateText(entry[4]);
    // When both texts are bad only the score is named: the date is reported just for an entry
    // whose score could be read.
    if (!score) problem = "its score is no 32-bit whole number";
    if (score && !date) problem = "its date is no date text";
    if (!score || !date) return std::nullopt;
    return EntryValues{*score, *date};
}

bool Approved(const RankingEntry& entry, const std::vector<std::string>* approvals) {
    // The list may name the player by either of the entry's first two texts, the same two that
    // FillRow chooses the row's user id from.
    return approvals != nullptr && (Extensions::find(*approvals, entry[0]) || Extensions::find(*approvals, entry[1]));
}

const std::vector<std::string>* GameApprovals() {
    const FirebaseInterface* firebase = FirebaseInterface::instance;
    // The pointer leads into the interface's own list, which LoadScores replaces, so it is for use
    // at once and not for keeping.
    return firebase != nullptr && firebase->agreementsList ? &*firebase->agreementsList : nullptr;
}

// The owner-only columns too: they stay -1 (0 for the confirmation) until the owner panel fills them.
engine::FieldValue RowFields(const Scores& row) {
    return engine::FieldObject{{"position", row.position},
                               {"userId", row.userId},
                               {"userName", row.userName},
                               {"score", row.score},
                               {"date", FormatDateText(row.date)},
                               {"agreement", row.agreement},
                               {"coins", row.coins},
                               {"coinsReceived", row.coinsReceived},
                               {"gems", row.gems},
                               {"gemsReceived", row.gemsReceived},
                               {"confirmation", row.confirmation},
                               {"lastSaveDate", FormatDateText(row.lastSaveDate)}};
}

}  // namespace

void HighScores::DeclareFields(engine::FieldTable& fields) {
    fields.AddReadOnly("scoresTable", [this] {
        engine::FieldArray rows;
        // An empty slot is listed as an empty value and not left out, so a row's index here is
        // still its slot.
        for (const std::optional<Scores>& row : scoresTable)
            rows.push_back(row ? RowFields(*row) : engine::FieldValue());
        return engine::FieldValue(std::move(rows));
    });
}

void HighScores::ListMethods(engine::MethodList& methods) {
    using engine::IntArgument;
    // The answer is logged: the inspector cannot return it.
    methods.AddWithArguments("LoadScores", 1, [this](const engine::FieldArray& args) {
        const auto sezon = IntArgument(args, 0);
        if (!sezon || *sezon < 0) return std::optional<engine::FieldValue>{};
        const auto report = [this](const char* what) {
            return engine::ForOwner(*this, [this, what](int index, std::string data) {
                // The size is read before the text is moved away on the next line; only the length
                // is logged, not the players' data.
                services_->log->Info(std::string("App: Inspector: HighScores.LoadScores: ") + what + " for index " +
                                     std::to_string(index) + ", " + std::to_string(data.size()) + " characters");
                FreeOnWorker(*services_->backgroundWork, std::move(data));
            });
        };
        LoadScores(*sezon, report("ranking"), report("nothing to show"));
        return std::optional<engine::FieldValue>{};
    });
    // The slot, the entry's five texts, the place (0: slot + 1) and whether to overwrite.
    methods.AddWithArguments("SetScore", 4, [this](const engine::FieldArray& args) {
        const auto slot = IntArgument(args, 0);
        const auto* texts = std::get_if<engine::FieldArray>(&args[1].value);
        const auto position = IntArgument(args, 2);
        const auto overwrite = engine::BoolArgument(args, 3);
        // The number of texts is checked before the loop below, which indexes up to
        // kRankingEntryTexts without looking again.
        if (!slot || texts == nullptr || texts->size() != kRankingEntryTexts || !position || !overwrite)
            return std::optional<engine::FieldValue>{};
        RankingEntry entry;
        for (std::size_t i = 0; i < kRankingEntryTexts; ++i) {
            const std::string* text = (*texts)[i].AsString();
            // One element that is no text drops the whole call before the table is touched.
            if (text == nullptr) return std::optional<engine::FieldValue>{};
            entry[i] = *text;
        }
        SetScore(*slot, entry, *position, *overwrite);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("LoadUserScore", 2, [this](const engine::FieldArray& args) {
        const std::string* id = engine::TextArgument(args, 0);
        const std::string* ranking = engine::TextArgument(args, 1);
        return std::optional<engine::FieldValue>(id != nullptr && ranking != nullptr && LoadUserScore(*id, *ranking));
    });
}

void HighScores::LoadScores(int sezon, ScoresCallBack callBack, ScoresCallBack emptyCallBack) {
    services_->log->Info("App: League: Load High Scores");
    FirebaseInterface* firebase = FirebaseInterface::instance;
    // Without the cloud interface neither callback is called, so a caller must not wait for an
    // answer.
    if (firebase == nullptr) {
        Warn("App: League: there is no cloud in this game; no ranking is read");
        return;
    }
    // Emptied before the read starts; otherwise rows filled meanwhile would be approved by the ids
    // of the ranking read before.
    firebase->agreementsList = std::vector<std::string>{};
    firebase->LoadAgreements(sezon, std::move(callBack), std::move(emptyCallBack));
}

void HighScores::SetScore(int index, const RankingEntry& data, int position, bool overwrite) {
    FillRow(scoresTable, index, data, position, overwrite, GameApprovals(), *services_->log);
}

void HighScores::FillRow(Table& table, int index, const RankingEntry& data, int position, bool overwrite,
                         const std::vector<std::string>* approvals, Log& log) {
    if (index < 0) {
        log.Warning("App: League: there is no ranking slot " + std::to_string(index) + "; nothing is filled");
        return;
    }
    const auto slot = static_cast<std::size_t>(index);
    // The table grows to reach the slot, leaving empty slots between. The reference to the row is
    // taken only afterwards, because growing may move the rows.
    if (slot >= table.size()) table.resize(slot + 1);
    std::optional<Scores>& row = table[slot];
    // Overwriting starts from a fresh row, so neither the old approval nor the owner's columns
    // carry over to the new entry.
    if (!row || overwrite) row.emplace();
    std::string problem;
    const std::optional<EntryValues> values = ValuesOf(data, problem);
    if (!values) {
        log.Warning("App: League: ranking slot " + std::to_string(index) + " is not filled: " + problem);
        return;
    }
    // Equal scores keep the row: without overwrite, a row at 500 stays for an entry of 500 and
    // gives way to one of 501.
    if (row->score >= values->score && !overwrite) return;
    // Slots count from 0 and places from 1, so slot 4 without a given place becomes place 5.
    row->position = position != 0 ? position : index + 1;
    row->userId = data[0].empty() ? data[1] : data[0];
    row->userName = data[2];
    row->score = values->score;
    row->date = values->date;
    if (Approved(data, approvals)) row->agreement = true;
}

void HighScores::ReplaceTable(Table rows) {
    // After the swap the parameter holds the old rows, and these are what goes to the worker.
    scoresTable.swap(rows);
    FreeOnWorker(*services_->backgroundWork, std::move(rows));
}

bool HighScores::LoadUserScore(const std::string& userId, const std::string& saveString) {
    return UseUserScore(FindUserScore(userId, saveString, *services_->log));
}

std::optional<HighScores::UserEntry> HighScores::FindUserScore(std::string_view userId, std::string_view saveString,
                                                               Log& log) {
    RankingTextReader reader(saveString);
    UserEntry found;
    // Only the player's own entries are read; the others are only counted.
    while (reader.SeekFirstText(userId)) {
        const RankingTextReader::Outcome outcome = reader.Next(found.entry);
        const std::string place = std::to_string(reader.Place());
        // Starts as the reader's own complaint; ValuesOf replaces it when the entry was split into
        // texts but its score or date is bad.
        std::string problem = reader.Problem();
        if (outcome == RankingTextReader::Outcome::Entry && ValuesOf(found.entry, problem)) {
            found.place = reader.Place();
            return found;
        }
        log.Warning("App: League: the player's ranking entry " + place + " is skipped: " + problem);
    }
    return std::nullopt;
}

bool HighScores::UseUserScore(const std::optional<UserEntry>& found) {
    // Cleared first, so a failed search leaves one empty slot, and an earlier row's score cannot
    // keep out the entry found, which is set without overwrite.
    scoresTable.assign(1, std::nullopt);
    if (!found) return false;
    SetScore(0, found->entry, found->place, false);
    return true;
}

void HighScores::Warn(const std::string& line) const {
    services_->log->Warning(line);
}

}  // namespace vortello
