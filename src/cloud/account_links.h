#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cloud/life_guard.h"
#include "cloud/player_records.h"
#include "documents/cloud_schema.h"
#include "platform/document_database.h"
#include "platform/log.h"
#include "platform/main_loop.h"

namespace vortello {

// The links of a player's record to a Facebook or Apple account: who holds the linked id, the
// link's write and its removal, and the carry of a merged record's best scores.
class AccountLinks {
public:
    // What differs between the two links; one lives for the run per provider, so continuations may
    // keep a reference to it.
    struct Link {
        enum class Provider { Facebook, Apple };
        Provider provider;
        const char* field;
        bool logsAnalytics;
        // A record made through the provider alone (no player id) is merged into the player's own.
        bool mergesUnclaimedRecord;
        const char* tooManyRecordsLog;
        const char* updateFailedLog;
    };
    static const Link& Facebook();
    static const Link& Apple();

    // Who holds a linked id, seen from the player who links it.
    enum class Holder { Nobody, ThePlayer, UnclaimedRecord, SomeoneElse };
    // `record` and `info` are set for an UnclaimedRecord.
    using HolderFound =
        std::function<void(Holder holder, const Document* record, const schema::AccountInfo* info)>;
    // A score of the merged record: its season, value and date.
    using ScoreCarried = std::function<void(int season, int score, LocalTime date)>;

    AccountLinks(DocumentDatabase& database, Log& log, MainLoop& mainLoop, PlayerRecords& records)
        : db_(database), log_(log), mainLoop_(mainLoop), records_(records) {}

    // Nothing is called when the look-up fails or more than one record holds the id.
    void FindHolder(const Link& link, const std::string& linkedId, const std::string& playerId, HolderFound found);
    // The records that hold the linked id.
    void FindRecords(const Link& link, const std::string& linkedId, DocumentDatabase::QueryDone done);
    // Writes the link into record `documentId` (or removes it), and with a log-in the ids of `info`
    // that are set. Refused when no record is given: writing would make a record nobody finds.
    void Write(const Link& link, const std::string& linkedId, const std::string& documentId, bool logIn,
               const std::optional<schema::AccountInfo>& info, std::function<void(bool written)> done);
    // Deletes the record merged into the player's.
    void DeleteMerged(const std::string& documentId);
    // Each best score of record `fromDocumentId` in seasons 0 to `seasons` - 1.
    void CarryScores(const std::string& fromDocumentId, int seasons, ScoreCarried carry);

private:
    DocumentDatabase& db_;
    Log& log_;
    MainLoop& mainLoop_;
    PlayerRecords& records_;
    LifeGuard guard_;
};

}  // namespace vortello
